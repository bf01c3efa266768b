// The texts of the fighters: constants, state files and command files. The
// parts every fighter shares (the basic commands, the running and hopping
// entries, the palette choice) are written once here.
#pragma once

#include <string>

// The numbers that set fighters apart; the rest of the constants file is
// the same for every fighter of the default content.
struct FighterNumbers {
    int life, attack, defence, airjuggle, sparkno;
    int groundBack, groundFront, airWidth, height, attackDist, projAttackDist, headY, midY;
    float walkFwd, walkBack, runFwd, runBackX, runBackY, jumpY, jumpBack, jumpFwd;
    float runJumpBackX, runJumpY, runJumpFwdX, airJumpY, airJumpBack, airJumpFwd;
    float groundRecoverY, airRecoverAddY;
    int airJumps;
    float yaccel, standFriction, crouchFriction, airRecoverYaccel, bounceYaccel;
    const char* quotes[3];
};
std::string ConstantsText(const std::string& title, const FighterNumbers& n);

std::string KestrelConstants();
std::string KestrelStates();
std::string KestrelCommands();
std::string GorranConstants();
std::string GorranStates();
std::string GorranCommands();

// A command file: [Defaults], the fighter's own commands (given as text,
// longest motions first), the basic commands every fighter has (directions
// held, dashes, the buttons, "recovery"), then [Statedef -1] with the given
// entries followed by the shared running and hop-back entries.
std::string CommandsText(const std::string& title, const std::string& ownCommands,
                         const std::string& entries);
// The state -2 every fighter runs: the chosen palette is put in place while
// the round starts.
std::string PaletteState();
