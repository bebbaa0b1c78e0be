-- SPDX-License-Identifier: GPL-3.0-or-later
ardour {
	["type"]    = "dsp",
	name        = "Tidelark Test Tone",
	category    = "Utility",
	license     = "MIT",
	author      = "Tidelark tests",
	description = [[Replaces its input with a tone computed from the transport position, silence while the transport is stopped, so every export of the same range gets the same input and starts from the same plug-in state]]
}

function dsp_ioconfig () return { { audio_in = 2, audio_out = 2 } } end

function dsp_run (ins, outs, n_samples)
	if not Session:transport_rolling () then
		for c = 1, 2 do ARDOUR.DSP.memset (outs[c], 0, n_samples) end
		return
	end
	local pos = Session:transport_sample ()
	local rate = Session:nominal_sample_rate ()
	for c = 1, 2 do
		local o = outs[c]:array ()
		for i = 1, n_samples do
			local t = (pos + i - 1) / rate
			local level = (math.floor (t * 4) % 2 == 0) and 0.5 or 0.1
			o[i] = level * math.sin (2 * math.pi * 110 * c * t)
		end
	end
end
