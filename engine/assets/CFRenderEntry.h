// What one object of a playing animation looks like at its current frame: where it sits, how it is
// turned, scaled and coloured, at which depth, and for clip objects the clipping rectangle. An animation
// keeps one per object of its effect and rewrites them every update; the animation layer sorts the
// entries of all its shown animations by depth and hands each back to its owner to draw.
#pragma once

#include "platform/host/Hge.h"

class CFAnimation;
struct CFEffectObject;

struct CFRenderEntry {
    CFAnimation* owner = nullptr;     // the animation that draws this entry
    CFEffectObject* object = nullptr; // the object of the owner's effect copy, set at every evaluation
    i32 depth = 0;                    // sort key of the layer (smaller drawn first, larger on top)
    float x = 0.0f;                   // logical pixels relative to the animation's position
    float y = 0.0f;
    float angle = 0.0f;  // radians
    float scaleX = 0.0f; // 1.0 = natural size
    float scaleY = 0.0f;
    i32 alpha = 0; // 0..255
    i32 red = 0;
    i32 green = 0;
    i32 blue = 0;
    i32 clipWidth = 0; // clip objects: rectangle size before scaling
    i32 clipHeight = 0;
    i32 objectType = 0;    // OBJECT_GFX, OBJECT_CLIP or OBJECT_PARTICLE
    float clipLeft = 0.0f; // clip objects: top-left of the scaled rectangle
    float clipTop = 0.0f;
    float clipScaledWidth = 0.0f; // clip objects: size x scale
    float clipScaledHeight = 0.0f;
};
