#pragma once

#include <string>

// The full path of the logging configuration, "log.conf" in the instrument's data folder, or ""
// when there is none. Only the data folder counts: log.conf names a file the logger writes, and
// one picked up from the host's current folder (someone else's project folder) or from any other
// folder of the resource search list could aim the log at a file of their choosing.
std::string FindLogConf();

// Loads log.conf (FindLogConf) into the logger when the first plug-in instance of the process is
// built; later instances do not look again. An error of the file (a bad "DebugAllFlag") reaches
// the caller and leaves the count unchanged.
void LoadLogConfOnce();

// The matching release when a plug-in instance goes away: the last one destroys the logger,
// so the next first instance reads log.conf again.
void ReleaseLogConf();
