// Frame keys built from the resource script's arguments.
#include "engine/assets/CFFrameKey.h"

namespace {

// Script scales arrive in per cent, so 150 becomes a scale factor of 1.5.
constexpr float PERCENT = 100.0f;
constexpr float HALF_TURN_DEGREES = 180.0f;
constexpr float PI = 3.1415927f;

} // namespace

CFFrameKey CFFrameKey::FromGfx(int textIndex, int spriteIndex, int alpha, int red, int green, int blue, float x,
                               float y, float scaleXPercent, float scaleYPercent, float angleDegrees, float hotX,
                               float hotY, int keyType, int depth, int blend) {
    // Starting from the struct's defaults leaves the clip rectangle fields at 0 for graphic keys.
    CFFrameKey key;
    key.textIndex = textIndex;
    key.spriteIndex = spriteIndex;
    key.alpha = alpha;
    key.red = red;
    key.green = green;
    key.blue = blue;
    key.x = x;
    key.y = y;
    key.scaleX = scaleXPercent / PERCENT;
    key.scaleY = scaleYPercent / PERCENT;
    // Converts degrees to radians, for example 90 / 180 * PI gives about 1.5708.
    key.angle = angleDegrees / HALF_TURN_DEGREES * PI;
    key.hotX = hotX;
    key.hotY = hotY;
    key.keyType = keyType;
    key.depth = depth;
    key.blend = blend;
    return key;
}

CFFrameKey CFFrameKey::FromRect(int x, int y, int width, int height, int depth) {
    // Only depth and the rectangle are set, so every other field keeps its default: text and
    // sprite -1, alpha 255, scale 1 and keyType FRAME_KEY_INTERPOLATE.
    CFFrameKey key;
    key.depth = depth;
    key.rectX = x;
    key.rectY = y;
    key.rectWidth = width;
    key.rectHeight = height;
    return key;
}
