"""The outside programs a tree's code starts (shell, Python, CMake, C++) and the Debian packages
that provide them, for tools/check_programs.py."""
