#pragma once

// Loads log.conf (found through the resource search list) into the logger when the first
// plug-in instance of the process is built; later instances do not look again. An error of
// the file (a bad "DebugAllFlag") reaches the caller and leaves the count unchanged.
void LoadLogConfOnce();

// The matching release when a plug-in instance goes away: the last one destroys the logger,
// so the next first instance reads log.conf again.
void ReleaseLogConf();
