c++ -o example example.cpp $(pkg-config --cflags --libs dlpvalidate)
./example
