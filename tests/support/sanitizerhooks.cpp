// Linked into every test program. A test process that opened an OpenGL context skips the
// leak check at exit: the software GL driver keeps thread-local data in libraries it loads
// at run time, which this compiler's leak checker cannot walk (its stop-the-world pass
// crashes on them), and the driver's own lasting allocations would be reported as leaks.
// Such a process is checked once instead, just before its first context opens, so that the
// tests it ran until then (a whole program runs many) are checked as usual.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

bool gRenderTestOpenedGL = false;

void SanitizerHooks_BeforeOpenGL() {
#if defined(__SANITIZE_ADDRESS__)
    // Reports the leaks so far and ends the process if there are any.
    if (!gRenderTestOpenedGL) __lsan_do_leak_check();
#endif
    gRenderTestOpenedGL = true;
}

extern "C" int __lsan_is_turned_off() {
    return gRenderTestOpenedGL ? 1 : 0;
}
