// tessora-reg: the settings store's command-line tool.
#include <cstdio>

int main() {
    std::puts("tessora-reg: not built yet");
    return 2;
}
