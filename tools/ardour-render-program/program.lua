-- program.lua: run by ardour7-lua from render-program.sh.
--   arg[1] session folder (new)   arg[2] plug-in path   arg[3] program name   arg[4] notes "KEY:START:LENGTH[:VEL],..." in seconds
--   arg[5] export folder           arg[6] export name    arg[7] tail seconds   arg[8] export preset id
-- Ardour shows a VST 3 unit's program list as presets of the plug-in; loading one sets the unit's
-- program-change parameter, as a MIDI program change on the track does. "PROGRAM_OK" ends a run
-- that worked, "PROGRAM_FAIL: why" one that did not.

local session_dir, plugin_path, program, notes_spec = arg[1], arg[2], arg[3], arg[4]
local export_dir, export_name, tail_s, preset_id = arg[5], arg[6], tonumber (arg[7]), arg[8]
local rate = 48000

-- Every line at once: a run that hangs still shows how far it came.
local function say (text) print (text); io.stdout:flush () end

-- The MIDI track helpers the Ardour scripts of tools/ share.
local synth = dofile ((string.match (debug.getinfo (1, "S").source, "^@(.*/)") or "./") .. "../ardour-lua/synth-track.lua")

local function main ()
	local notes = {}
	for item in string.gmatch (notes_spec, "[^,]+") do
		local f = {}
		for x in string.gmatch (item, "[^:]+") do f[#f + 1] = tonumber (x) end
		if #f < 3 or not (f[1] and f[2] and f[3]) then error ("bad note '" .. item .. "'") end
		notes[#notes + 1] = { pitch = f[1], start = f[2], len = f[3], vel = f[4] or 100 }
	end
	if #notes == 0 then error ("no notes") end

	if not create_session (session_dir, "program", rate) then error ("create_session failed") end
	local track, proc = synth.new_synth_track (plugin_path)
	local plugin = proc:to_insert ():plugin (0)
	say ("plug-in on the track")

	-- The program list as Ardour offers it, by name.
	local chosen = plugin:preset_by_label (program)
	if not chosen then error ("no program " .. program) end
	say (string.format ("loading program %s (%s)", chosen.label, chosen.uri))
	if not plugin:load_preset (chosen) then error ("the program did not load") end
	say (string.format ("program: %s (%s)", chosen.label, chosen.uri))
	-- The plug-in takes the program on its next blocks: let the engine run before the notes.
	ARDOUR.LuaAPI.usleep (1500000)

	local last = 0
	for _, n in ipairs (notes) do last = math.max (last, n.start + n.len) end
	local len = math.floor ((last + tail_s) * rate + 0.5)
	-- Ardour's Lua cannot make an empty MIDI region; bouncing the empty track without processing
	-- gives one of exactly this length.
	local region = track:bounce_range (0, len, ARDOUR.InterThreadInfo (), ARDOUR.LuaAPI.nil_proc (), false, "notes")
	if region:isnil () then error ("no MIDI region") end
	local model = region:to_midiregion ():midi_source (0):model ()
	local tm = Temporal.TempoMap.read ()
	local function beats (sec) return tm:quarters_at_sample (math.floor (sec * rate + 0.5)) end
	local cmd = model:new_note_diff_command ("notes")
	for _, n in ipairs (notes) do
		local b0 = beats (n.start)
		cmd:add (ARDOUR.LuaAPI.new_noteptr (0, b0, beats (n.start + n.len) - b0, n.pitch, n.vel))
	end
	model:apply_command (Session, cmd)
	local r2 = ARDOUR.RegionFactory.clone_region (region, true, false)
	Session:begin_reversible_command ("insert region")
	track:playlist ():add_region (r2, Temporal.timepos_t (0), 1, false)
	Session:commit_reversible_command (nil)
	Session:save_state ("", false, false, false, false, false)

	local e = Session:simple_export ()
	if not e:set_preset (preset_id) then error ("export preset missing") end
	e:set_name (export_name)
	e:set_folder (export_dir)
	e:set_range (0, len)
	if not e:run_export () then error ("export failed") end
	say (string.format ("exported: %d samples", len))
end

local ok, err = pcall (main)
if ok then
	print ("PROGRAM_OK")
	-- Ardour 7.3 may corrupt its heap tearing down after an export; the WAV is closed already.
	io.stdout:flush ()
	os.exit (0, false)
else
	print ("PROGRAM_FAIL: " .. tostring (err))
end
