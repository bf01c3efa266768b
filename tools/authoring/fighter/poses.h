// Poses built from a fighter's stance: every fighter crouches, jumps, guards,
// falls and lies down in its own proportions from the same joint angles.
#pragma once

#include "tools/authoring/figure.h"

// Each angle and length of the pose blended from a to b (t from 0 to 1);
// the flags come from the nearer of the two.
Pose Mix(const Pose& a, const Pose& b, float t);
// Bends both knees by `degrees`, lowering the hip.
void BendKnees(Pose* p, float degrees);

Pose Crouch(const Pose& stance);
Pose AirPose(const Pose& stance);
Pose Tuck(const Pose& stance);               // knees to the chest
Pose Guard(const Pose& base);                // forearms raised before the face
Pose Relaxed(const Pose& stance);            // arms down, upright
Pose Slump(const Pose& stance);              // beaten, head down
Pose Flung(const Pose& stance, float turn);  // knocked through the air, turned back
Pose Lying(const Pose& stance);              // flat on the back
Pose SitUp(const Pose& stance);
Pose Kneel(const Pose& stance);
