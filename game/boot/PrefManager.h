#pragma once
#include "engine/core/Engine.h"

// Kept in the scenes for its place; it has no behaviour of its own.
class PrefManager : public eng::Component {};
