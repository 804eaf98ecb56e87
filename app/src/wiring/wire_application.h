#pragma once
// Hands the command table, the window's way of running a command, the refresh and the DevTools
// clients' following of the browser's tabs to the core.
// Loading the wiring's library does it; a program linked whole from archives calls this before
// its first root is made.
namespace app {

void wire_application();

}  // namespace app
