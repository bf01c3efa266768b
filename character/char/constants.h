// The numeric constants of a character's constants file: [Data], [Size],
// [Velocity] and [Movement]. Every player of the character takes a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// CharLoadConstants takes both types by pointer, so naming them is enough and the header needs
// neither definition.
struct CharData;
struct TextParser;

// 88 four-byte words in this order: the "const" trigger reads word i by the
// row index its name compiled to. Distances and velocities are in the
// character's own units.
struct CharConstants {
    // The number beside each field is its word index; the byte offset is that number times 4.
    // Inserting, removing or swapping fields changes what an already compiled trigger index reads.
    // The asserts below pin the total size and three offsets, so a swap of two neighbours
    // elsewhere in the block still compiles.
    int32_t dataLife;                                     // 0
    int32_t dataPower;                                    // 1
    int32_t dataAttack;                                   // 2
    int32_t sizeAttackZWidthFront;                        // 3
    int32_t sizeAttackZWidthBack;                         // 4
    // A [Data] word between [Size] words: the groups are interleaved here, so a field's place
    // follows from its index and not from its group.
    int32_t dataAirJuggle;                                // 5
    int32_t sizeAttackDist;                               // 6
    int32_t sizeProjAttackDist;                           // 7
    int32_t dataDefence;                                  // 8
    // First float of the block. Read through CharConstInt it would give its bit pattern, so a
    // stored 1.0 would come back as 1065353216; the row's type has to pick the reader.
    float dataFallDefenceMul;                             // 9
    int32_t dataLiedownTime;                              // 10
    float sizeXScale;                                     // 11
    float sizeYScale;                                     // 12
    int32_t sizeGroundBack;                               // 13
    int32_t sizeGroundFront;                              // 14
    int32_t sizeAirBack;                                  // 15
    int32_t sizeAirFront;                                 // 16
    int32_t sizeHeight;                                   // 17
    int32_t sizeProjDoScale;                              // 18
    int32_t sizeHeadPosX;                                 // 19
    int32_t sizeHeadPosY;                                 // 20
    int32_t sizeMidPosX;                                  // 21
    int32_t sizeMidPosY;                                  // 22
    int32_t sizeShadowOffset;                             // 23
    float velocityWalkFwdX;                               // 24
    float velocityWalkBackX;                              // 25
    float velocityWalkUpX;                                // 26
    float velocityWalkDownX;                              // 27
    float velocityRunFwdX;                                // 28
    float velocityRunFwdY;                                // 29
    float velocityRunBackX;                               // 30
    float velocityRunBackY;                               // 31
    float velocityRunDownX;                               // 32
    float velocityRunDownY;                               // 33
    float velocityRunUpX;                                 // 34
    float velocityRunUpY;                                 // 35
    float velocityJumpY;                                  // 36
    float velocityJumpNeuX;                               // 37
    float velocityJumpFwdX;                               // 38
    float velocityJumpBackX;                              // 39
    float velocityJumpUpX;                                // 40
    float velocityJumpDownX;                              // 41
    float velocityRunJumpY;                               // 42
    float velocityRunJumpFwdX;                            // 43
    float velocityRunJumpBackX;                           // 44
    float velocityRunJumpUpX;                             // 45
    float velocityRunJumpDownX;                           // 46
    int32_t movementAirJumpNum;                           // 47
    // A whole number in the character's units. The input step multiplies it by PlayerCharScale and
    // allows an air jump when -posY is greater: with 35 here and a scale of 2, the player must be
    // more than 70 up, since up is negative y.
    int32_t movementAirJumpHeight;                        // 48
    float velocityAirJumpY;                               // 49
    float velocityAirJumpNeuX;                            // 50
    float velocityAirJumpFwdX;                            // 51
    float velocityAirJumpBackX;                           // 52
    float velocityAirJumpUpX;                             // 53
    float velocityAirJumpDownX;                           // 54
    float movementYAccel;                                 // 55
    float movementStandFriction;                          // 56
    float movementCrouchFriction;                         // 57
    int32_t dataSparkNo;                                  // 58
    int32_t dataGuardSparkNo;                             // 59
    int32_t dataKoEcho;                                   // 60
    int32_t sizeDrawOffsetX;                              // 61
    int32_t sizeDrawOffsetY;                              // 62
    int32_t dataIntPersistIndex;                          // 63
    int32_t dataFloatPersistIndex;                        // 64
    float velocityAirGetHitGroundRecoverX;                // 65
    float velocityAirGetHitGroundRecoverY;                // 66
    float velocityAirGetHitAirRecoverMulX;                // 67
    float velocityAirGetHitAirRecoverMulY;                // 68
    float velocityAirGetHitAirRecoverAddX;                // 69
    float velocityAirGetHitAirRecoverAddY;                // 70
    float velocityAirGetHitAirRecoverBack;                // 71
    float velocityAirGetHitAirRecoverFwd;                 // 72
    float velocityAirGetHitAirRecoverUp;                  // 73
    float velocityAirGetHitAirRecoverDown;                // 74
    // The two friction thresholds sit at 75 and 76, well away from the frictions at 56 and 57.
    // Moving them together would renumber the words in between.
    float movementStandFrictionThreshold;                 // 75
    float movementCrouchFrictionThreshold;                // 76
    float movementAirGetHitGroundLevel;                   // 77
    float movementAirGetHitGroundRecoverGroundThreshold;  // 78
    float movementAirGetHitGroundRecoverGroundLevel;      // 79
    float movementAirGetHitAirRecoverThreshold;           // 80
    float movementAirGetHitAirRecoverYAccel;              // 81
    float movementAirGetHitTripGroundLevel;               // 82
    float movementDownBounceOffsetX;                      // 83
    float movementDownBounceOffsetY;                      // 84
    float movementDownBounceYAccel;                       // 85
    float movementDownBounceGroundLevel;                  // 86
    float movementDownFrictionThreshold;                  // 87
};

// Upper bound for both readers below. A field added at the end needs this raised to 89, or the
// size assert fails.
constexpr int kCharConstantCount = 88;
// 88 words make 352 bytes. The equality also shows that no padding crept in, which the readers'
// step of 4 bytes per index depends on.
static_assert(sizeof(CharConstants) == kCharConstantCount * 4);
// Byte 32, the last integer before the first float. A field added or dropped among words 0 to 7 is
// caught here.
static_assert(offsetof(CharConstants, dataDefence) == 8 * 4);
// Byte 220; catches a shift that starts between words 9 and 54.
static_assert(offsetof(CharConstants, movementYAccel) == 55 * 4);
// The last word starts at byte 348 and ends at 352, the size of the block.
static_assert(offsetof(CharConstants, movementDownFrictionThreshold) == 87 * 4);

// Word i of the block as an int or a float (the row's type decides which one
// means anything); 0 outside 0..87.
inline int32_t CharConstInt(const CharConstants& c, int32_t index) {
    int32_t v = 0;
    // The lower test matters because a negative index cast to size_t would become huge. Index 87,
    // the highest accepted, copies bytes 348 to 351. memcpy makes the read legal whether the word
    // was declared as an int or a float, which reading through a cast pointer would not be.
    if (index >= 0 && index < kCharConstantCount)
        std::memcpy(&v, reinterpret_cast<const unsigned char*>(&c) + size_t(index) * 4, 4);
    return v;
}
// The bits are taken as they stand, with no conversion: an integer word holding 1000 would come
// out as about 1.4e-42, not 1000.0.
inline float CharConstFloat(const CharConstants& c, int32_t index) {
    float v = 0.0f;
    if (index >= 0 && index < kCharConstantCount)
        std::memcpy(&v, reinterpret_cast<const unsigned char*>(&c) + size_t(index) * 4, 4);
    return v;
}

// Reads the four constant groups and [Quotes] of a parsed constants file into
// the character's block, volume and quote table. The character's coordinate
// map must already be set. 1, or 0 with the reason in ErrorMessage.
int CharLoadConstants(TextParser* parser, CharData* charData);
