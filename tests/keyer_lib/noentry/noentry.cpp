// A library named like the keying library but without its entry point SendChar: the
// program's loader must report it, not crash (tests/keying/kvo32_loader_test.cpp).
extern "C" __attribute__((visibility("default"))) int KVO32_Other(int x) { return x; }
