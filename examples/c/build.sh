# The rpath lets the program find the library wherever it is installed.
cc -o example example.c $(pkg-config --cflags --libs dlpvalidate) \
  -Wl,-rpath,"$(pkg-config --variable=libdir dlpvalidate)"
./example "$(pkg-config --variable=namesdir dlpvalidate)"
