// The Qt platform a GUI test program runs on, built into it (compiled into
// each GUI test program with that program's TEST_QPA_PLATFORM).
extern const char testQpaPlatform[];
const char testQpaPlatform[] = TEST_QPA_PLATFORM;
