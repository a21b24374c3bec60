// One frame of one effect object: what it draws (a text entry or a sprite entry), where, how large,
// turned how far, in which colour, at which depth, and whether it blends into the next frame; clip
// objects use its rectangle instead. The resource script writes one per frame; the animation renderer
// reads them. Units are converted once, here, when the script stores the key.
#pragma once

#include "platform/host/Hge.h"

// Key types: interpolate towards the next frame's key; any other value takes the key unchanged.
constexpr i32 FRAME_KEY_INTERPOLATE = 1;
// Blend value that draws the sprite and text with colour-add blending; other values draw normally.
constexpr i32 FRAME_KEY_BLEND_COLOR_ADD = 1;

struct CFFrameKey {
    // A graphic key from the script's units: scales in per cent, angle in degrees (stored as factors and
    // radians). The rectangle stays 0.
    static CFFrameKey FromGfx(int textIndex, int spriteIndex, int alpha, int red, int green, int blue, float x, float y,
                              float scaleXPercent, float scaleYPercent, float angleDegrees, float hotX, float hotY,
                              int keyType, int depth, int blend);
    // A clip rectangle key (relative to the screen centre), drawing nothing, interpolating, at depth.
    static CFFrameKey FromRect(int x, int y, int width, int height, int depth);

    i32 textIndex = -1;   // text entry drawn, -1 none
    i32 spriteIndex = -1; // sprite entry drawn, -1 none
    i32 alpha = 255;      // 0..255
    i32 red = 0;          // 0..255
    i32 green = 0;
    i32 blue = 0;
    float x = 0.0f; // logical pixels relative to the instance position
    float y = 0.0f;
    float scaleX = 1.0f; // factor
    float scaleY = 1.0f;
    float angle = 0.0f; // radians
    float hotX = 0.5f;  // sprite pixels the sprite is placed and rotated about
    float hotY = 0.5f;
    i32 keyType = FRAME_KEY_INTERPOLATE;
    i32 depth = 0; // sort key in the layer, smaller first
    i32 blend = 0;
    i32 rectX = 0; // clip objects: rectangle relative to the screen centre
    i32 rectY = 0;
    i32 rectWidth = 0;
    i32 rectHeight = 0;
};
