// The PNG decoder compiled from its source into the picture target, so that libFuzzer's coverage and the
// sanitizers see inside it: the system's prebuilt library is neither instrumented nor checked. The
// target's own definitions are the ones its calls bind to.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
