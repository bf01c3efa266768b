/*
 * Gives the two globals outside the Settings record their starting values.
 */
#include "services/config/settings.h"

int32_t SndStereoSign = 1;
int32_t CfgBufferedRead = 0;
