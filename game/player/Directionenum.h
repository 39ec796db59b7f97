#pragma once

// The world axis along which the stick walks the character: the course's direction triggers set it.
enum class Directionenum { forward = 0, Reverse = 1, left = 2, Right = 3 };
