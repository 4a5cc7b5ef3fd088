#pragma once
// Feedback of a drag that any scene can call: the pick-up click, the placement sound, the
// spark and its sound. The effects are fire-and-forget: only a stop of all effects ends one.
#include <span>
#include <string>

#include "engine/core/Geometry.h"

namespace engine {
class Node;
class Sprite;
} // namespace engine

void TapSound();      // "playSound.mp3"
void ParticalSound(); // "particle.mp3"
void PutSound1();     // "common_put.mp3"

// Adds a particle system from the file to parent at the position and draw order, untagged.
// It stays there: nothing removes it, and the caller keeps no reference.
void SetParticl(engine::Node* parent, std::string file, engine::Vec2 position, int order);

// True when from < to and pictures[from] .. pictures[to - 1] are all visible. A range outside
// the array, or a missing picture, reads false.
bool ViewDone(std::span<engine::Sprite* const> pictures, int from, int to);
