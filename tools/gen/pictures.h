#pragma once
#include "tools/rgb-image.h"

// The default drive's pictures, drawn by code. Each takes its size so the same scene
// serves a 360 by 360 puzzle or a 640 by 400 source picture.
namespace tx::tools::gen {

RgbImage stillLife(int w, int h);        // ray-traced spheres on a checked cloth
RgbImage marbles(int w, int h);          // ray-traced marbles and blocks, wide
RgbImage sunsetMountains(int w, int h);  // mountain ranges and a lake at sunset
RgbImage morningLake(int w, int h);      // the same country on a clear morning
RgbImage fractal(int w, int h);          // a deep view into the Mandelbrot set
RgbImage harbourAtNight(int w, int h);   // a town on a hill over its harbour
RgbImage mosaic(int w, int h);           // a floor of small stones
RgbImage islandMap(int w, int h);        // an old chart of an island
RgbImage balloons(int w, int h);         // hot-air balloons over fields

}  // namespace tx::tools::gen
