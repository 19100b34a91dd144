#pragma once

#include <QStringList>

// Qt finds a face by its name once per process, into a font database that
// every thread shares (the font configuration read, its faces listed, the
// name matched, the faces that stand in for a name no installed face has):
// the first text of a face in a new process pays for all of it, and a
// compile meets every face of the project at once. Start does that work for
// the faces given on a helper thread of its own and returns at once, so that
// it is done while the caller goes on (an open reads its file meanwhile).
//
// What it finds is what any thread would find for the same name, so nothing
// drawn or measured depends on whether it ran, or ran to its end before a
// text was drawn: the database's own lock keeps the two apart. Only the
// first call of a process starts a helper; without a GUI application object
// (no font database) nothing is done. The helper is waited for before the
// application object's fonts go.
class CPanelFontsAhead
{
public:
    static void Start(const QStringList& faces);
    // Waits for the helper, when one was started (tests).
    static void Wait();
    // Whether a helper was started in this process.
    static bool Started();
};
