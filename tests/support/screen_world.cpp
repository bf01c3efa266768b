/*
 * Builds a started game around each screen test and takes it down again. SetUp goes from the input
 * engine and graphics up to the fight record, the select records and the frame buffer; a test then
 * loads a motif and adds characters, random cells and stages straight into the select records. Key
 * taps travel through the event queue, and Pixel reads the result from the frame buffer.
 */
#include "tests/support/screen_world.h"

#include <gtest/gtest.h>

#include "character/char/char_slot.h"
#include "character/script/expr_eval.h"
#include "character/script/trigger_eval.h"
#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "game/game_imports.h"
#include "game/screens/motif.h"
#include "game/screens/select_file.h"
#include "graphics/render/frame_buffer.h"
#include "graphics/render/render_target.h"
#include "graphics/sprite/sprite_set.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "tests/support/motif_text.h"
#include "tests/support/sprite_builder.h"
#include "tests/support/video_frames.h"

// The palette is added first because each sprite is given its index. Pixel counts follow the
// sizes: 10 x 10 takes 100 bytes, 20 x 20 takes 400.
SpriteSet* PortraitSprites(int portraitIndex, int faceIndex) {
    if (!portraitIndex && !faceIndex) return nullptr;
    SpriteSet* set = SprSetCreate(2, 1);
    const int32_t palette = AddTestPalette(set, 0, 0, MotifPalette());
    if (portraitIndex)
        AddTestSprite(set, 9000, 0, 10, 10, Pixels(100, uint8_t(portraitIndex)), 0, 0, 0, palette);
    if (faceIndex) AddTestSprite(set, 9000, 1, 20, 20, Pixels(400, uint8_t(faceIndex)), 0, 0, 0, palette);
    return set;
}

// The base SetUp comes first, since the rest writes to game_. A failed ASSERT leaves this function
// at once, so the steps after it do not run.
void ScreenTest::SetUp() {
    InputEngineTest::SetUp();
    VideoTestStart();
    TimerInit();
    game_->unthrottled = 1;
    game_->settings.sound = 0;
    game_->console = TextRingCreate(8);
    game_->motifDir = "data/";
    game_->motifFile = "system.def";
    ASSERT_EQ(FightVarsCreate(), 1);
    GameInstallImports();
    FightScreenInstallImports();
    // As the game does at start: without the evaluator every trigger of a
    // loaded character reads as false.
    TrigInstall();
    ASSERT_EQ(SelectVarsCreate(), 1);
    ASSERT_EQ(SelectAllocCharTable(), 1);
    frame_ = GfxCreateScreenBuffer(640, 480);
    ASSERT_NE(frame_, nullptr);
    game_->frameBuffer = frame_;
}

// The motif and fight screen go before the select and fight records, and the render target is
// cleared before its frame is freed. The base class comes last because game_ is still used here.
void ScreenTest::TearDown() {
    ExprTriggerEval = nullptr;
    MotifFree();
    FightFree();
    SelectFreeCharTable();
    SelectVarsFree();
    FightVarsFree();
    TextRingFree(game_->console);
    game_->console = nullptr;
    GfxSetRenderTarget(nullptr);
    SprSetFree(frame_);
    TimerDeinit();
    VideoTestStop();
    InputEngineTest::TearDown();
}

// The old error text is cleared so that a failure prints the message of this load.
void ScreenTest::LoadMotif(const KeyedText& text) {
    WriteMotif("data", text);
    ErrorMessage.Clear();
    ASSERT_EQ(MotifLoad(), 1) << ErrorMessage.c_str();
}

// The table's count before the increment becomes the character's index, which the cell then
// stores. The cell must already exist, as at() throws otherwise. The default mask 0xFFF has twelve
// bits set, one for each palette. Returns -1 when no slot can be prepared.
int32_t ScreenTest::AddCharacter(int32_t cell, const std::string& name, int portraitIndex, int faceIndex,
                                 int32_t palMask) {
    CharTable* table = Game->charTable;
    CharSlot* slot = SelectPrepareCharSlot();
    EXPECT_NE(slot, nullptr);
    if (!slot) return -1;
    const int32_t index = table->count++;
    slot->defName = name + ".def";
    slot->location = "chars/" + name + "/";
    slot->cell = cell;
    slot->palMask = palMask;
    slot->availablePals = palMask;
    SelectCell& c = Select()->cells.at(size_t(cell));
    c.character = index;
    c.displayName = name;
    c.portraitSprites = PortraitSprites(portraitIndex, faceIndex);
    return index;
}

// Only the character field changes; a name or portrait the cell already has stays.
void ScreenTest::AddRandomCell(int32_t cell) {
    Select()->cells.at(size_t(cell)).character = kSelectCellRandom;
}

void ScreenTest::AddStage(const std::string& path, const std::string& name) {
    Select()->stages.push_back(StageListEntry{path, name});
}

void ScreenTest::Taps(std::initializer_list<SDL_Keycode> keys) {
    for (SDL_Keycode k : keys) PushKeyTap(k);
}

uint16_t ScreenTest::Pixel(int32_t x, int32_t y) const {
    return FramePixel(frame_, x, y);
}
