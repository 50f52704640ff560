cc -o example example.c $(pkg-config --cflags --libs dlpvalidate)
./example
