// The zemra program.
#include "game/main/startup.h"

int main(int argc, char** argv) {
    return GameMain(argc, argv);
}
