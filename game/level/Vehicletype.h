#pragma once

// A vehicle's kind, as its record names it.
enum class Vehicletype { Car = 0, Bike = 1 };
