/*
 * Feeds small action texts to the loader and checks the set of actions it builds, along with the
 * message it leaves when a text is refused. LoadAirText turns a text into a set, then Find and
 * Elem reach into it by action number and element place. Box lists get the closest look, because
 * one default list is held by several elements at once and its reference count decides when it is
 * freed. The last tests load by path and parse box lines straight from a parser's cursor.
 */
#include "graphics/anim/anim.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "graphics/anim/clsn.h"
#include "services/core/error_state.h"
#include "services/text/parser.h"
#include "tests/support/air_text.h"
#include "tests/support/temp_dir.h"

namespace {

// The load must fail; gives its message.
std::string LoadError(const std::string& text) {
    // Old text is planted first, so a caller's exact comparison passes only if the failing load
    // replaces the message instead of adding to it.
    LibraryErrorMessage.Set("earlier text");
    ActionSetPtr set = LoadAirText(text);
    EXPECT_EQ(set, nullptr);
    return std::string(LibraryErrorMessage.view());
}

// Gives null when no action has the number, and the first one stored when several do. The pointer
// is borrowed and ends with the set.
Action* Find(ActionSet* set, int number) {
    return PoolFindPtr(set->actions, 0, number);
}

// The action is picked by number and the element by its place, counted from 0 in text order:
// Elem(set, 5, 2) is the third element line of action 5.
AnimElem* Elem(ActionSet* set, int number, int index) {
    return AnimElemAt(Find(set, number), index);
}

// A failed ASSERT leaves only this helper, so the calling test runs on. Corners are given in
// order, x1 <= x2 and y1 <= y2, since loading sorts them.
void ExpectBox(const ClsnList* list, int i, int x1, int y1, int x2, int y2) {
    ASSERT_NE(list, nullptr);
    ASSERT_LT(i, list->boxCount);
    const ClsnBox& b = list->boxes[size_t(i)];
    EXPECT_EQ(b.kind, 0);
    EXPECT_EQ(b.x1, x1);
    EXPECT_EQ(b.y1, y1);
    EXPECT_EQ(b.x2, x2);
    EXPECT_EQ(b.y2, y2);
}

// An element starts at the sum of the times before it: 4, 6 and 3 give starts 0, 4 and 10 and a
// total of 13. The loop mark belongs to the element after it, here index 1, so the loop starts at
// tick 4.
TEST(AnimLoad, ElementsTimingAndLoopStart) {
    ActionSetPtr set = LoadAirText(AirText()
                                       .Action(20)
                                       .Elem(200, 1, -3, 4, 4)
                                       .LoopStart()
                                       .Elem(200, 2, 0, 0, 6, "H", "A")
                                       .Elem(200, 3, 0, 0, 3)
                                       .Action(21)
                                       .Elem(0, 0, 0, 0, 5)
                                       .Elem(0, 0, 0, 0, -1)
                                       .Elem(0, 0, 0, 0, 3)
                                       .str());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->groupCount, 2);
    Action* a = Find(set.get(), 20);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->elementCount, 3);
    EXPECT_EQ(a->totalTime, 13);
    EXPECT_EQ(a->loopStartTick, 4);
    EXPECT_EQ(a->loopStartIndex, 1);
    const int starts[] = {0, 4, 10};
    for (int k = 0; k < 3; ++k) {
        AnimElem* e = AnimElemAt(a, k);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->startTick, starts[k]);
        EXPECT_EQ(e->spriteGroup, 200);
        EXPECT_EQ(e->spriteNumber, k + 1);
        EXPECT_EQ(a->elements->Slot(k).key, k);
    }
    AnimElem* first = AnimElemAt(a, 0);
    EXPECT_EQ(first->xOffset, -3);
    EXPECT_EQ(first->yOffset, 4);
    EXPECT_EQ(first->sourceAlpha, 256);
    EXPECT_EQ(first->destinationAlpha, 0);
    EXPECT_EQ(first->clsn1, nullptr);
    EXPECT_EQ(first->clsn2, nullptr);
    EXPECT_EQ(AnimElemAt(a, 1)->flip, 1);
    EXPECT_EQ(AnimElemAt(a, 1)->blend, 1);

    // A time of -1 enters the start ticks as -1 and ends the action's total for good.
    Action* b = Find(set.get(), 21);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->totalTime, -1);
    EXPECT_EQ(AnimElemAt(b, 1)->startTick, 5);
    EXPECT_EQ(AnimElemAt(b, 2)->startTick, 4);
    EXPECT_EQ(b->loopStartTick, 0);
    EXPECT_EQ(b->loopStartIndex, 0);
}

// An element line may start with L or l and end in a comment or extra fields, and a meaningless
// line is skipped without ending the action. Action headers ignore case and extra blanks, but need
// one before the number.
TEST(AnimLoad, TolerantLineForms) {
    std::string text = AirText()
                           .Comment("header comment")
                           .Line("[begin action 5]")
                           .Blank()
                           .Line("L0,0,0,0,5")
                           .Line("l1,2,3,4,6 ; frame two")
                           .Line("this line means nothing")
                           .Line("loopstart ; the mark may carry text")
                           .Line("-1,7,0,0,2,vh,as64D192, more, fields")
                           .Line("[BEGIN ACTION -1]")
                           .Line("0, 0, 0, 0, 1, , S")
                           .Line("[Begin Action  300 ]")
                           .Line("0,0,0,0,1")
                           .Line("[Begin Action200]")  // no blank: not an action
                           .Line("0,0,0,0,1")
                           .Line("[Other]")
                           .Line("0,0,0,0,1")
                           .WithEnding(DefText::Ending::kCrLf)
                           .str();
    ActionSetPtr set = LoadAirText(text);
    ASSERT_NE(set, nullptr);
    // Only headers that read as actions count: 5, -1 and 300. [Begin Action200] and [Other] add
    // nothing.
    EXPECT_EQ(set->groupCount, 3);
    EXPECT_EQ(set->actions->usedCount, 3);
    AnimElem* e0 = Elem(set.get(), 5, 0);
    ASSERT_NE(e0, nullptr);
    EXPECT_EQ(e0->spriteGroup, 0);
    EXPECT_EQ(e0->time, 5);
    AnimElem* e1 = Elem(set.get(), 5, 1);
    EXPECT_EQ(e1->spriteGroup, 1);
    EXPECT_EQ(e1->yOffset, 4);
    EXPECT_EQ(e1->time, 6);
    AnimElem* e2 = Elem(set.get(), 5, 2);
    // A sprite group of -1 is kept as it stands. In the same line vh gives flip 3, as64D192 gives
    // source 64 and destination 192 in either letter case, and the fields after it are dropped.
    EXPECT_EQ(e2->spriteGroup, -1);
    EXPECT_EQ(e2->flip, 3);
    EXPECT_EQ(e2->blend, 3);
    EXPECT_EQ(e2->sourceAlpha, 64);
    EXPECT_EQ(e2->destinationAlpha, 192);
    EXPECT_EQ(Find(set.get(), 5)->loopStartIndex, 2);
    EXPECT_EQ(Find(set.get(), 5)->loopStartTick, 11);
    ASSERT_NE(Elem(set.get(), -1, 0), nullptr);
    EXPECT_EQ(Elem(set.get(), -1, 0)->blend, 2);
    EXPECT_NE(Find(set.get(), 300), nullptr);
    EXPECT_EQ(Find(set.get(), 200), nullptr);
}

// groupCount counts the action headers, while the pool holds just the actions that got an element.
// The three headers 9, 3 and 3 leave two stored actions.
TEST(AnimLoad, ActionsWithoutElementsAndRepeatedNumbers) {
    ActionSetPtr set = LoadAirText(AirText()
                                       .Action(9)
                                       .Clsn1({{0, 0, 10, 10}})
                                       .Action(3)
                                       .Elem(1, 1, 0, 0, 1)
                                       .Action(3)
                                       .Elem(2, 2, 0, 0, 1)
                                       .str());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->groupCount, 3);
    EXPECT_EQ(Find(set.get(), 9), nullptr);  // a group of boxes only is not stored
    EXPECT_EQ(set->actions->usedCount, 2);
    EXPECT_EQ(Elem(set.get(), 3, 0)->spriteGroup, 1);  // the earlier of two equal numbers wins
}

TEST(AnimLoad, DefaultBoxesAreSharedByReference) {
    ActionSetPtr set = LoadAirText(
        AirText().Action(5).Clsn2Default({{10, 0, -10, -60}}).Elem(0, 0, 0, 0, 5).Elem(0, 1, 0, 0, 5).str());
    ASSERT_NE(set, nullptr);
    ClsnList* body = Elem(set.get(), 5, 0)->clsn2;
    ExpectBox(body, 0, -10, -60, 10, 0);
    EXPECT_EQ(Elem(set.get(), 5, 1)->clsn2, body);
    // Both elements point at one list and hold one reference each. The loader's own hold must be
    // gone by now; a count of 3 would keep the list alive after the set is freed.
    EXPECT_EQ(body->referenceCount, 2);
    EXPECT_EQ(body->boxCount, 1);
    EXPECT_EQ(body->filled, 1);
    EXPECT_EQ(body->enabled, 1);
    EXPECT_EQ(Elem(set.get(), 5, 0)->clsn1, nullptr);
}

// An own block serves the next element alone, while a default serves the following elements until
// another default or the end of the group. So element 0 has its own Clsn1 and the first default,
// element 1 its own Clsn2, elements 2 and 3 share the second default, and action 2 starts with
// none.
TEST(AnimLoad, OwnBoxesDefaultsReplacedAndEndingWithTheAction) {
    ActionSetPtr set = LoadAirText(AirText()
                                       .Action(1)
                                       .Clsn2Default({{0, 0, 1, 1}})
                                       .Clsn1({{5, 5, 6, 6}, {7, 7, 8, 8}})
                                       .Elem(0, 0, 0, 0, 1)  // own Clsn1, default Clsn2
                                       .Clsn2({{2, 2, 3, 3}})
                                       .Elem(0, 1, 0, 0, 1)  // own Clsn2 instead of the default
                                       .Clsn2Default({{4, 4, 5, 5}})
                                       .Elem(0, 2, 0, 0, 1)  // the newer default
                                       .Elem(0, 3, 0, 0, 1)
                                       .Action(2)
                                       .Elem(0, 0, 0, 0, 1)  // defaults end with their group
                                       .str());
    ASSERT_NE(set, nullptr);
    AnimElem* e0 = Elem(set.get(), 1, 0);
    ExpectBox(e0->clsn1, 1, 7, 7, 8, 8);
    EXPECT_EQ(e0->clsn1->boxCount, 2);
    EXPECT_EQ(e0->clsn1->referenceCount, 1);
    ExpectBox(e0->clsn2, 0, 0, 0, 1, 1);
    EXPECT_EQ(e0->clsn2->referenceCount, 1);  // the replaced default lives on in its element
    EXPECT_EQ(Elem(set.get(), 1, 1)->clsn1, nullptr);
    ExpectBox(Elem(set.get(), 1, 1)->clsn2, 0, 2, 2, 3, 3);
    ClsnList* later = Elem(set.get(), 1, 2)->clsn2;
    ExpectBox(later, 0, 4, 4, 5, 5);
    EXPECT_EQ(Elem(set.get(), 1, 3)->clsn2, later);
    EXPECT_EQ(later->referenceCount, 2);
    EXPECT_EQ(Elem(set.get(), 2, 0)->clsn2, nullptr);
}

TEST(AnimLoad, DefaultThenOwnBlockBeforeTheSameElement) {
    // The element drops the default's list for its own; the default must stay
    // alive for the next element (the sanitizers catch a dangling one).
    ActionSetPtr set = LoadAirText(AirText()
                                       .Action(1)
                                       .Clsn1Default({{0, 0, 9, 9}})
                                       .Clsn1({{1, 1, 2, 2}})
                                       .Elem(0, 0, 0, 0, 1)
                                       .Elem(0, 1, 0, 0, 1)
                                       .Elem(0, 2, 0, 0, 1)
                                       .str());
    ASSERT_NE(set, nullptr);
    ExpectBox(Elem(set.get(), 1, 0)->clsn1, 0, 1, 1, 2, 2);
    ClsnList* def = Elem(set.get(), 1, 1)->clsn1;
    ExpectBox(def, 0, 0, 0, 9, 9);
    EXPECT_EQ(Elem(set.get(), 1, 2)->clsn1, def);
    EXPECT_EQ(def->referenceCount, 2);
}

// The first list never reaches an element, so the loader has to release it when the second block
// takes its place. The count of 1 is the element's own hold.
TEST(AnimLoad, SecondBlockForOneElementReplacesTheFirst) {
    ActionSetPtr set = LoadAirText(
        AirText().Action(1).Clsn1({{0, 0, 1, 1}}).Clsn1({{3, 3, 4, 4}}).Elem(0, 0, 0, 0, 1).str());
    ASSERT_NE(set, nullptr);
    ExpectBox(Elem(set.get(), 1, 0)->clsn1, 0, 3, 3, 4, 4);
    EXPECT_EQ(Elem(set.get(), 1, 0)->clsn1->referenceCount, 1);
}

// "Clsn1: 0" is an error when it stands before an element, as the Failures cases show, so a set
// that loads at all proves the line was not reached. The loop mark has no element to belong to and
// leaves the start at 0.
TEST(AnimLoad, LinesAfterTheLastElementAreNotRead) {
    ActionSetPtr set =
        LoadAirText(AirText().Action(1).Elem(0, 0, 0, 0, 1).Line("Clsn1: 0").Line("Loopstart").str());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Find(set.get(), 1)->loopStartIndex, 0);
}

TEST(AnimLoad, BoxScaleIsAParameter) {
    std::string text = AirText().Action(0).Clsn2({{15, -3, -7, 20}}).Elem(0, 0, 0, 0, 1).str();
    ActionSetPtr plain = LoadAirText(text);
    ASSERT_NE(plain, nullptr);
    ExpectBox(Elem(plain.get(), 0, 0)->clsn2, 0, -7, -3, 15, 20);
    // Each corner is scaled and truncated toward zero, then the corners are ordered.
    ActionSetPtr scaled = LoadAirText(text, ClsnScalePair{0.5f, 1.5f});
    ASSERT_NE(scaled, nullptr);
    // By 0.5, x 15 and -7 become 7.5 and -3.5, cut to 7 and -3. By 1.5, y -3 and 20 become -4.5
    // and 30, cut to -4 and 30. Rounding down would give -4 and -5 for the two negative values.
    ExpectBox(Elem(scaled.get(), 0, 0)->clsn2, 0, -3, -4, 7, 30);
    // A negative scale turns the box over; it still covers what it covers.
    ActionSetPtr turned = LoadAirText(text, ClsnScalePair{-1.0f, -2.0f});
    ASSERT_NE(turned, nullptr);
    const ClsnList* box = Elem(turned.get(), 0, 0)->clsn2;
    // The scaled corners are (-15, 6) and (7, -40), and sorting swaps only the y pair. Left
    // unsorted, y1 would exceed y2 and a range check on the box could miss.
    ExpectBox(box, 0, -15, -40, 7, 6);
    ClsnList* point = ClsnListCreate(1);
    ClsnListAddBox(point, 0, 0, 0, 0);
    EXPECT_EQ(ClsnOverlap(box, 0, point, 0, -10, -30), 1);
    // Here the box is the second list, mirrored and then moved by (5, 30): x -15..7 becomes -7..15
    // and then -2..20, y becomes -10..36, so it covers the point at the origin.
    EXPECT_EQ(ClsnOverlap(point, 0, box, 1, 5, 30), 1);
    ClsnListRelease(point);
    // Two loads with different scales at the same time do not disturb each other.
    auto loadMany = [&text](ClsnScalePair scale, int expectX2, bool* ok) {
        *ok = true;
        for (int i = 0; i < 200; ++i) {
            TextParser* parser = ParseText(text);
            ActionSet* set = AnimLoad(parser, scale);
            TPFree(parser);
            AnimElem* e = set ? AnimElemAt(PoolFindPtr(set->actions, 0, 0), 0) : nullptr;
            // The right edge is 15 times the x scale: 30 at 2.0 and 15 at the default. A box built
            // with the other thread's scale would show the wrong one.
            if (!e || e->clsn2->boxes[0].x2 != expectX2) *ok = false;
            AnimFree(set);
        }
    };
    // Each thread writes its own flag, and the flags are read only after both joins, so no lock is
    // needed.
    bool ok1 = false, ok2 = false;
    std::thread t1(loadMany, ClsnScalePair{2.0f, 2.0f}, 30, &ok1);
    std::thread t2(loadMany, ClsnScale, 15, &ok2);
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

// Each text must be refused with exactly the given message. The message about too few arguments
// counts elements from 1, quotes the line without its L and ends with the number of fields found,
// so "L1, 2" is reported as "1, 2 (2)". The clsn message counts elements from 0.
TEST(AnimLoad, Failures) {
    struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "Need at least one action"},
        {AirText().Group("Begin Actions").Elem(0, 0, 0, 0, 1).Group("Other").str(),
         "Need at least one action"},
        {AirText().Action(0).Line("0,0,0,0").str(),
         "Too few arguments on element 1 of [Begin Action 0]:\n0,0,0,0 (4)"},
        {AirText().Action(0).Elem(0, 0, 0, 0, 1).Line("L1, 2").str(),
         "Too few arguments on element 2 of [Begin Action 0]:\n1, 2 (2)"},
        {AirText().Action(0).Line("Clsn1: 0").Elem(0, 0, 0, 0, 1).str(),
         "Error in clsn1 in [Begin Action 0] elem 0"},
        {AirText()
             .Action(7)
             .Elem(0, 0, 0, 0, 1)
             .Line("Clsn2: 2")
             .Line("Clsn2[0] = 1,2,3,4")
             .Elem(0, 0, 0, 0, 1)
             .str(),
         "Error in clsn2 in [Begin Action 7] elem 1"},
        {AirText().Action(0).Line("Clsn1 1").Line("Clsn1[0] = 1,2,3,4").Elem(0, 0, 0, 0, 1).str(),
         "Error in clsn1 in [Begin Action 0] elem 0"},
        {AirText().Action(0).Line("Clsn1: x").Line("Clsn1[0] = 1,2,3,4").Elem(0, 0, 0, 0, 1).str(),
         "Error in clsn1 in [Begin Action 0] elem 0"},
        {AirText().Action(0).Line("Clsn1: 1").Line("Box[0] = 1,2,3,4").Elem(0, 0, 0, 0, 1).str(),
         "Error in clsn1 in [Begin Action 0] elem 0"},
        {AirText().Action(0).Line("Clsn1: 1").Line("Clsn1[0] 1,2,3,4").Elem(0, 0, 0, 0, 1).str(),
         "Error in clsn1 in [Begin Action 0] elem 0"},
        {AirText().Action(0).Line("Clsn1: 1").Line("Clsn1[0] = 1,2,3").Elem(0, 0, 0, 0, 1).str(),
         "Error in clsn1 in [Begin Action 0] elem 0"},
        // A block after the last element is never read; a stray box line reads
        // as a header without ":".
        {AirText()
             .Action(0)
             .Elem(0, 0, 0, 0, 1)
             .Line("Clsn1: 2")
             .Line("Clsn1[0] = 1,2,3,4")
             .Action(1)
             .Elem(0, 0, 0, 0, 1)
             .Line("Clsn1[1] = 1,2,3,4")
             .Elem(0, 0, 0, 0, 1)
             .str(),
         "Error in clsn1 in [Begin Action 1] elem 1"},
        // The box lines run short: the element line is no box line.
        {AirText()
             .Action(0)
             .Elem(0, 0, 0, 0, 1)
             .Line("Clsn1: 2")
             .Line("Clsn1[0] = 1,2,3,4")
             .Elem(0, 0, 0, 0, 1)
             .str(),
         "Error in clsn1 in [Begin Action 0] elem 1"},
        // A count the text cannot hold is refused before anything is allocated for it.
        {AirText().Action(0).Line("Clsn2: 2000000000").Line("Clsn2[0] = 1,2,3,4").Elem(0, 0, 0, 0, 1).str(),
         "Error in clsn2 in [Begin Action 0] elem 0"},
        {AirText().Action(0).Line("Clsn2: 99999999999999999999").Elem(0, 0, 0, 0, 1).str(),
         "Error in clsn2 in [Begin Action 0] elem 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadError(c.text), c.message) << c.text;
}

TEST(AnimLoad, FailureFreesActionsAlreadyBuilt) {
    // Earlier actions with shared boxes are freed with the failed set; the
    // sanitizers' leak check holds the test to it.
    std::string text = AirText()
                           .Action(0)
                           .Clsn2Default({{0, 0, 1, 1}})
                           .Elem(0, 0, 0, 0, 1)
                           .Elem(0, 0, 0, 0, 1)
                           .Action(1)
                           .Clsn1Default({{0, 0, 1, 1}})
                           .Elem(0, 0, 0, 0, 1)
                           .Line("0,0")
                           .str();
    EXPECT_EQ(LoadError(text), "Too few arguments on element 2 of [Begin Action 1]:\n0,0 (2)");
}

class AnimLoadFileTest : public TempDirTest {};

TEST_F(AnimLoadFileTest, LoadsAndReportsByPath) {
    WriteFile("good.air", AirText().Action(4).Elem(1, 2, 0, 0, 3).str());
    WriteFile("bad.air", AirText().Group("Nothing").str());
    ActionSet* set = AnimLoadFile("good.air");
    ASSERT_NE(set, nullptr);
    EXPECT_NE(PoolFindPtr(set->actions, 0, 4), nullptr);
    AnimFree(set);

    LibraryErrorMessage.Set("before");
    EXPECT_EQ(AnimLoadFile("missing.air"), nullptr);
    EXPECT_EQ(std::string(LibraryErrorMessage.view()), "before\nTXTPARSE error opening missing.air");

    // A file that could not be opened added its line to the text already there. This one fails in
    // the parse, where the message starts afresh: the earlier lines are gone and the path follows
    // on a second line.
    EXPECT_EQ(AnimLoadFile("bad.air"), nullptr);
    EXPECT_EQ(std::string(LibraryErrorMessage.view()),
              "Need at least one action\nAnim error reading bad.air");
    AnimFree(nullptr);
}

}  // namespace

namespace {

// ClsnListParse takes the header line as text but reads the box lines from the parser's cursor, so
// TPFindGroup has to place the cursor again before each new parse.
TEST(ClsnListParse, BoxLinesFromTheCursor) {
    TextParser* parser =
        ParseText("[A]\nClsn1[0] = 4, -2, -4, 2\nClsn1[1] = 1,1,1,1\nnext\n[B]\nClsn1[0] = 1,2,3,4\n");
    ASSERT_NE(parser, nullptr);
    ASSERT_GE(TPFindGroup(parser, "A"), 0);
    ClsnList* list = ClsnListParse("Clsn1: 2", parser, ClsnScalePair{3.0f, 1.0f});
    ExpectBox(list, 0, -12, -2, 12, 2);
    ExpectBox(list, 1, 3, 1, 3, 1);
    EXPECT_STREQ(TPNextLine(parser), "next");  // the cursor stops after the last box line
    ClsnListRelease(list);
    // The group ends before the box lines do.
    ASSERT_GE(TPFindGroup(parser, "A"), 0);
    // The third line of [A] is no box line, so the run breaks with two of four boxes read. The box
    // line in [B] must not be borrowed to go on.
    EXPECT_EQ(ClsnListParse("Clsn1: 4", parser), nullptr);
    // More boxes than lines are left in the whole text.
    ASSERT_GE(TPFindGroup(parser, "B"), 0);
    EXPECT_EQ(ClsnListParse("Clsn1: 2", parser), nullptr);
    EXPECT_EQ(ClsnListParse("Clsn1: 1", nullptr), nullptr);
    TPFree(parser);
}

}  // namespace
