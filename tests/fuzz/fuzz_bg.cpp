// Any bytes as a background definition named BG over a small sprite set;
// whatever loads is reset, run through its controllers and drawn, both
// layers, at two scales and two cameras.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/scene/bg.h"
#include "graphics/sprite/sprite_set.h"
#include "services/text/parser.h"
#include "tests/support/air_text.h"
#include "tests/support/blit_scene.h"

namespace {

SpriteSet* Sprites() {
    static SpriteSet* set = [] {
        SpriteSet* s = SprSetCreate(4, 1);
        SceneAddSprite(s, 0, 0, SceneNumberedSprite(4, 2, 0, 0));
        SceneAddSprite(s, 1, 0, SceneNumberedSprite(10, 4, 5, 4));
        SceneAddSprite(s, 2, 0, SceneSprite(3, 1, 1, 0, [](int x, int) { return x == 1 ? 0 : 7; }));
        return s;
    }();
    return set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TextParser* parser = ParseText(std::string(reinterpret_cast<const char*>(data), size));
    if (!parser) return 0;
    BgSet* set = BgLoad(parser, "", "BG", Sprites(), nullptr);
    TPFree(parser);
    if (!set) return 0;
    BlitScene target(48, 32);
    BgReset(set);
    const float scales[] = {1.0f, 0.5f};
    const float cameras[] = {0.0f, -75.5f};
    for (int tick = 0; tick < 40; ++tick) {
        BgTick(set);
        if (tick % 10 != 9) continue;
        BgSetScale(set, scales[tick / 10 % 2], scales[tick / 20 % 2]);
        BgUpdatePos(set, cameras[tick / 10 % 2], cameras[tick / 20 % 2], 3, -2);
        BgDrawLayer(set, 0);
        BgDrawLayer(set, 1);
    }
    BgFindElemById(set, 1);
    BgFree(set);
    return 0;
}
