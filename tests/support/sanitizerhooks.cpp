// Linked into every test program. A test process that opened an OpenGL context skips the
// leak check at exit: the software GL driver keeps thread-local data in libraries it loads
// at run time, which this compiler's leak checker cannot walk (its stop-the-world pass
// crashes on them), and the driver's own lasting allocations would be reported as leaks.
// Every other test process is checked as usual.
bool gRenderTestOpenedGL = false;

extern "C" int __lsan_is_turned_off() {
    return gRenderTestOpenedGL ? 1 : 0;
}
