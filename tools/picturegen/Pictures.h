#pragma once

#include <QDir>

// Each maker writes one piece's pictures into its pictures folder under the source folder and
// returns false when a file could not be written.
bool makeStillpicturePictures(const QDir& source);
bool makePictureswapPictures(const QDir& source);
bool makeCursororbitPictures(const QDir& source);
bool makeHyperpagesPictures(const QDir& source);
bool makeHyperpagesAnimatedPagesPictures(const QDir& source);
bool makeLetterfieldPictures(const QDir& source);
bool makeKalloPictures(const QDir& source);
