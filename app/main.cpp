#include <cstdio>

int main() {
    std::puts("grumkin");
    return 0;
}
