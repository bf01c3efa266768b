// The zemra program on a real display (Xvfb): a quick match of the default
// fighters opens its window and shows the fight with its lifebars; F12,
// pressed on the display, saves the picture. The keys go through the X
// test extension (scripts/xdrive.py), as a player's would.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/support/content_install.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t At(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

bool ReadPicture(const char* path, Picture* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    out->width = int(image.width);
    out->height = int(image.height);
    out->rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
}

TEST(ProgramOnScreen, AQuickMatchShowsTheFightAndF12SavesIt) {
    ContentInstall install;
    // Five seconds bring the first round well past its intro.
    const std::string command = "(timeout 60 '" ZEMRA_PROGRAM
                                "' -p1 kestrel -p2 gorran -p1.ai 1 -p2.ai 1 -nosound -seed 4711 > output.txt "
                                "2>&1; echo $? > status.txt) & python3 '" ZEMRA_SCRIPTS_DIR
                                "/xdrive.py' 5 F12 1 shot=display.png Escape; wait";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile("output.txt");
    EXPECT_EQ(ReadFile("status.txt"), "0\n") << ReadFile("output.txt");
    EXPECT_EQ(ComplainingLines(ReadFile("zemra.log")), std::vector<std::string>{});

    Picture shot;
    ASSERT_TRUE(ReadPicture("zemra000.png", &shot)) << "F12 saved no screenshot";
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    std::set<uint32_t> colours;
    for (int y = 0; y < shot.height; y += 2) {
        for (int x = 0; x < shot.width; x += 2) colours.insert(shot.At(x, y));
    }
    EXPECT_GE(colours.size(), 200u) << "a drawn stage, not a blank screen";
    // Both life bars run along the top between the faces and the timer
    // (rows 8 to 21), in a gradient of colours.
    for (int x : {100, 370}) {
        std::set<uint32_t> bar;
        for (int dx = 0; dx < 170; ++dx) bar.insert(shot.At(x + dx, 14));
        EXPECT_GE(bar.size(), 8u) << "the life bar from x " << x;
    }

    // What the display showed is the game's window, not an empty screen.
    Picture display;
    ASSERT_TRUE(ReadPicture("display.png", &display));
    std::set<uint32_t> shown;
    for (int y = 0; y < display.height; y += 4) {
        for (int x = 0; x < display.width; x += 4) shown.insert(display.At(x, y));
    }
    EXPECT_GE(shown.size(), 100u);
}

}  // namespace
