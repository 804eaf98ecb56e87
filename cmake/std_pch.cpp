// The anchor of the precompiled standard headers (cmake/precompiled.cmake): it has no code.
