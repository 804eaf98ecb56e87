#pragma once
// Hands the command table, the window's way of running a command, the refresh and the DevTools
// clients' following of the browser's tabs to the core, and puts the application's actions in
// the UI framework's table. The start-up calls it before the first root is made, as do the
// tests' and the benchmarks' own mains; nothing does it from a static initializer, which a
// program linked from archives would drop with the object nothing names.
namespace app {

void wire_application();

}  // namespace app
