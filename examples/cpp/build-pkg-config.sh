# The rpath lets the program find the library wherever it is installed.
c++ -o example example.cpp -DNAMES_DIR="\"$(pkg-config --variable=namesdir dlpvalidate)\"" \
  $(pkg-config --cflags --libs dlpvalidate) -Wl,-rpath,"$(pkg-config --variable=libdir dlpvalidate)"
./example
