// Turning an image file of the data set into a host texture. The host loads ordinary pictures itself;
// JPEG 2000 pictures (".jp2") are decoded by the codec, and their alpha comes from a GIF mask beside
// them ("m_<name>.gif", grey levels as alpha, upright), so large pictures stay small on disk with a
// clean alpha edge. Used for the resource script's textures and the splash pictures.
#pragma once

#include <string>

#include "platform/host/Hge.h"

// A texture of the image, or 0 when the host cannot load it or a ".jp2" cannot be decoded (logged as
// "[I] Image {<name>}, loaded with code {<codec error>}"). Only the exact extension ".jp2" takes the
// codec path. The caller owns the texture (free it with Hge::FreeTexture).
HTEXTURE LoadImageTexture(const char* file);
// Tells the host that LoadImageTexture(file) follows soon, so it may decode the picture meanwhile (only
// pictures the host loads itself; ".jp2" ones are decoded by the codec when loaded).
void PrefetchImageTexture(const char* file);

// The path's folder and base name with the extension ext (no dot): ("data/x/map.png", "jp2") gives
// "data/x/map.jp2".
std::string ReplaceExtension(const char* path, const char* ext);

// Copies height rows of 32-bit pixels from rows srcPitch bytes apart to rows dstPitch bytes apart,
// min(srcPitch, width x 4, dstPitch) bytes per row, so neither side is read or written beyond its row.
void CopyPixelRows(unsigned char* dst, int dstPitch, const unsigned char* src, int srcPitch, int width, int height);
