-- SPDX-License-Identifier: GPL-3.0-or-later
-- Run by ardour.sh in Ardour's Lua session tool, twice, with TIDELARK_PHASE:
--   create: a new session on the "None (Dummy)" backend with one stereo track carrying the test
--           tone and Tidelark at the settings below; exports the range with the plug-in
--           deactivated (dry.wav), then active (first.wav); saves.
--   reopen: loads the saved session in a new process, checks that every setting came back,
--           exports the same range again (second.wav).
-- The plug-in is the LV2 one unless TIDELARK_PLUGIN_TYPE (an ARDOUR.PluginType name: LV2, VST3)
-- and TIDELARK_PLUGIN_ID (its unique ID in Ardour: the LV2 URI, the VST3 class ID) say otherwise.
-- Prints "ok ..." lines; any failure raises an error (ardour.sh checks for "phase done").
local dir, name, out = os.getenv ("TIDELARK_SESSION_DIR"), "tidelark", os.getenv ("TIDELARK_EXPORT_DIR")
local phase, preset = os.getenv ("TIDELARK_PHASE"), os.getenv ("TIDELARK_EXPORT_PRESET")
local kind = os.getenv ("TIDELARK_PLUGIN_TYPE") or "LV2"
local id = os.getenv ("TIDELARK_PLUGIN_ID") or "urn:com.Quillmere:Tidelark"
assert (ARDOUR.PluginType[kind], "TIDELARK_PLUGIN_TYPE " .. kind .. " is no Ardour plug-in type")
local rate, seconds = 48000, 3

-- Parameter name and value, all away from their defaults. By name: Ardour lists a VST3
-- plug-in's automatable parameters only, so the VST3 indices after "Plugin Scale" are not the
-- LV2 ones. "Noise Amount" at 0: its random jitter runs on whenever the plug-in does, and Ardour
-- runs it between exports for as long as the engine happens to run, so with jitter no two exports
-- could match. "Clip" is left out: with it, even two exports of the same saved session differ (by
-- up to 1.2e-7), while the tool's renders with it do not depend on the block length.
local settings = { { "L Wet Gain", -3 }, { "L Threshold", 24 }, { "L Attack", 2.5 }, { "Temph", 40 },
	{ "Mid Side Mode", 1 }, { "OverSampling", 2 }, { "Input Gain", 3 }, { "Noise Amount", 0 } }

-- The index of the plug-in's parameter labelled name, as set_processor_param takes it.
local function param_index (p, name)
	local plugin = p:to_insert ():plugin (0)
	for j = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_label (plugin:nth_parameter (j, false)) == name then return j end
	end
	error ("the plug-in has no parameter " .. name)
end

local function export (session, file)
	local e = session:simple_export ()
	e:set_preset (preset)
	e:set_folder (out)
	e:set_name (file)
	e:set_range (0, rate * seconds)
	assert (e:check_outputs (), "nothing to export")
	assert (e:run_export (), "export of " .. file .. " failed")
	print ("ok exported " .. file)
end

local function tidelark (route)
	local p = route:nth_plugin (1)
	assert (not p:isnil (), "no second plug-in on the track")
	assert (p:display_name () ~= "" and p:to_insert ():plugin (0):unique_id () == id,
		"the track's second plug-in is not Tidelark " .. kind)
	return p
end

assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no Dummy backend")

if phase == "create" then
	local s = create_session (dir, name, rate)
	assert (s, "cannot create the session")
	local t = s:new_audio_track (2, 2, nil, 1, "Tidelark", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
	local tone = ARDOUR.LuaAPI.new_luaproc (s, "Tidelark Test Tone")
	assert (not tone:isnil (), "the test tone script was not found")
	assert (t:add_processor_by_index (tone, 0, nil, true) == 0, "cannot add the test tone")
	local p = ARDOUR.LuaAPI.new_plugin (s, id, ARDOUR.PluginType[kind], "")
	assert (not p:isnil (), "Ardour did not find the " .. kind .. " plug-in " .. id)
	assert (t:add_processor_by_index (p, 1, nil, true) == 0, "cannot add Tidelark to the track")
	p = tidelark (t)
	for _, s in ipairs (settings) do
		assert (ARDOUR.LuaAPI.set_processor_param (p, param_index (p, s[1]), s[2]), "cannot set " .. s[1])
	end
	p:deactivate ()
	export (s, "dry")
	p:activate ()
	export (s, "first")
	assert (s:save_state ("", false, false, false, false, false) == 0, "save failed")
	print ("ok saved")
elseif phase == "reopen" then
	local s = load_session (dir, name)
	assert (s, "cannot load the saved session")
	local t = s:route_by_name ("Tidelark")
	assert (not t:isnil (), "the track is missing after reopening")
	local p = tidelark (t)
	assert (p:active (), "Tidelark is not active after reopening")
	for _, s in ipairs (settings) do
		local v = ARDOUR.LuaAPI.get_processor_param (p, param_index (p, s[1]), true)
		assert (math.abs (v - s[2]) < 1e-6, string.format ("%s came back as %s, not %s", s[1], tostring (v), tostring (s[2])))
	end
	print ("ok " .. #settings .. " settings came back")
	export (s, "second")
else
	error ("TIDELARK_PHASE must be create or reopen")
end
-- Everything is on disk: the tool's own tear-down sometimes crashes, with or without Tidelark.
print ("phase done")
close_session ()
