#pragma once

// Run state shared by the catalogue and the cabinet list threads.
enum ThreadRunState
{
    ThreadRunIdle = 0,
    ThreadRunRunning = 1,
    ThreadRunFinished = 2
};
