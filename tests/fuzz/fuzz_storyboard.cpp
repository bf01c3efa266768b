// Any bytes as a storyboard file beside a small sprite file "sb.sff" and a
// font "sb.fnt" (written into the working folder on the first run); whatever loads plays for a few
// hundred ticks with its fades, drawn into a small target at a letterbox scale.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/scene/storyboard.h"
#include "graphics/sprite/palette.h"
#include "services/text/parser.h"
#include "tests/support/air_text.h"
#include "tests/support/blit_scene.h"
#include "tests/support/font_files.h"
#include "tests/support/storyboard_text.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        WriteFile("sb.sff",
                  StoryboardSff({StoryboardSprite(0, 0, 4, 2), StoryboardSprite(1, 0, 3, 3, 1, 1)}));
        return PalFxScreenCreate() == 1;
    }();
    if (!ready) return 0;
    TextParser* parser = ParseText(std::string(reinterpret_cast<const char*>(data), size));
    if (!parser) return 0;
    Storyboard* storyboard = SceneCreate(parser, "");
    TPFree(parser);
    if (!storyboard) return 0;
    SceneDef* def = storyboard->def;
    SceneSetScale(def, 1.5f, 1.5f);
    def->screenOffsetX = 3;
    BlitScene target(40, 30);
    for (int tick = 0; tick < 300 && !SceneTick(def); ++tick) {
        if (tick % 7 != 0) continue;
        PalFxScreenReset();
        SceneFade(def);
        SceneDraw(def);
    }
    SceneFree(storyboard);
    return 0;
}
