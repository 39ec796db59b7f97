"""The career tools' library: the autopilot's runs over the garage, the par times they give, a player's
career through the levels and the garage, and the levels' difficulty."""
