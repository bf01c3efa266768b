/*
 * Holds the one shared drawing target, zeroed at startup with no sprite.
 */
#include "graphics/render_target.h"

RenderTarget Target;
