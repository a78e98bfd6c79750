-- state.lua: run by ardour7-lua (Ardour's headless session interpreter) from state-roundtrip.sh.
--
-- save: arg[1] "save", arg[2] session folder (new), arg[3] plug-in path, arg[4] "NAME=VALUE,..."
--       makes a session with one MIDI track playing the plug-in, sets the named parameters
--       (normalized values), prints every parameter and saves the session.
-- load: arg[1] "load", arg[2] session folder
--       opens the saved session and prints every parameter of the track's plug-in.
-- Parameter lines read "param <index> <value> <name>" (the name is the rest of the line: titles
-- have several words); "STATE_OK" ends a run that worked.

local mode = arg[1]
local session_dir = arg[2]

-- The MIDI track helpers the Ardour scripts of tools/ share.
local synth = dofile ((string.match (debug.getinfo (1, "S").source, "^@(.*/)") or "./") .. "../ardour-lua/synth-track.lua")
local plugin_insert = synth.plugin_insert

-- Every input control of the plug-in, by its index among them, with its name.
local function controls (proc)
	local plugin = proc:to_insert ():plugin (0)
	local list = {}
	local n = 0
	for j = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_input (j) and plugin:parameter_is_control (j) then
			list[#list + 1] = { index = n, name = plugin:parameter_label (j) }
			n = n + 1
		end
	end
	return list
end

local function print_params (proc)
	for _, c in ipairs (controls (proc)) do
		local value = ARDOUR.LuaAPI.get_processor_param (proc, c.index, true)
		-- Every digit a float carries: a value given back must be the very value saved.
		print (string.format ("param %d %.9g %s", c.index, value, c.name))
	end
end

local function save ()
	local plugin_path = arg[3]
	local settings = arg[4] or ""
	local s = create_session (session_dir, "state", 48000)
	if not s then error ("create_session failed") end
	local _, proc = synth.new_synth_track (plugin_path)
	local byname = {}
	for _, c in ipairs (controls (proc)) do byname[c.name] = c.index end
	for item in string.gmatch (settings, "[^,]+") do
		local name, value = string.match (item, "^([^=]+)=(.+)$")
		if not (name and byname[name]) then error ("no parameter " .. tostring (name)) end
		ARDOUR.LuaAPI.set_processor_param (proc, byname[name], tonumber (value))
	end
	-- Let the engine run a little so that the changes reach the plug-in. Ardour hands a set
	-- value to the plug-in's controller only when it next reads that parameter: one read of all
	-- of them first, then time for what the plug-in moved in turn (a macro's destinations) to
	-- come back, as it does while Ardour's window shows the plug-in.
	ARDOUR.LuaAPI.usleep (500000)
	for _, c in ipairs (controls (proc)) do ARDOUR.LuaAPI.get_processor_param (proc, c.index, true) end
	ARDOUR.LuaAPI.usleep (500000)
	print_params (proc)
	Session:save_state ("", false, false, false, false, false)
end

local function load ()
	local s = load_session (session_dir, "state")
	if not s then error ("load_session failed") end
	ARDOUR.LuaAPI.usleep (500000)
	local proc
	for route in Session:get_routes ():iter () do
		local track = route:to_track ()
		if not track:isnil () and not proc then proc = plugin_insert (track) end
	end
	if not proc then error ("no plug-in in the reopened session") end
	print_params (proc)
end

local ok, err = pcall (mode == "save" and save or load)
if ok then
	print ("STATE_OK")
	io.stdout:flush ()
	os.exit (0, false)
else
	print ("STATE_FAIL: " .. tostring (err))
end
