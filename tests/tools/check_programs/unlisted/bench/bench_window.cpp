/*
 * Starts xdotool through a shell pipe and closes it without reading the output.
 */
#include <cstdio>

int main() {
    FILE* out = popen("xdotool getactivewindow", "r");
    return out ? pclose(out) : 1;
}
