-- synth-track.lua: what the ardour7-lua scripts of tools/ share (loaded with dofile).
-- The session's MIDI track playing the VST 3 plug-in, and the track's plug-in insert.

local M = {}

-- The first VST 3 insert on the track, or nil.
function M.plugin_insert (track)
	local i = 0
	while true do
		local proc = track:nth_processor (i)
		if proc:isnil () then return nil end
		local ins = proc:to_insert ()
		if not ins:isnil () and ins:type () == ARDOUR.PluginType.VST3 then return proc end
		i = i + 1
	end
end

-- A MIDI track (one MIDI input, stereo out) of the open session playing the plug-in found in the
-- scan cache under plugin_path; the track and the plug-in's insert.
function M.new_synth_track (plugin_path)
	local info
	for p in ARDOUR.LuaAPI.list_plugins ():iter () do
		if p.type == ARDOUR.PluginType.VST3 and string.sub (p.path, 1, string.len (plugin_path)) == plugin_path then
			info = p
		end
	end
	if not info then error ("plug-in not in the scan cache") end
	local tl = Session:new_midi_track (
		ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
		ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
		false, info, nil, nil, 1, "synth",
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false)
	if tl:size () ~= 1 then error ("new_midi_track failed") end
	local track = tl:front ()
	local proc = M.plugin_insert (track)
	if not proc then error ("no plug-in on the track") end
	return track, proc
end

return M
