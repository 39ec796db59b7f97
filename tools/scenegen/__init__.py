"""The scene-generation library: building blocks for scene and template files and the command line
that every generator in tools/ shares (write, or --check that the checked-in files are up to date)."""
from scenegen.cli import ROOT, Compact, generate, load_data
