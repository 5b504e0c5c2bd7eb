#pragma once

// A program of the Windows subsystem has no console of its own: what it prints goes where
// its standard handles lead (a pipe, a file) or, run from a console, to that console. Where
// there is neither, a complaint is shown in a message box instead, so that nothing is lost.
void UseParentConsole();
