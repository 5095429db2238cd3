// A day's weather set by hand, for Today's weather panel and a trip's days: the six presets and
// the rain, snow and wind flags as buttons, and the time a forecast was fetched.
(function () {
  'use strict';

  const { QuenEngine } = window;

  function start(shell) {
    const { h, MO, pad } = shell;

    function flagsOf(w) {
      const { icon: drawn } = QuenEngine.describeCode(w.code);
      return { rain: ['rain', 'drizzle', 'storm'].includes(drawn), snow: drawn === 'snow', wind: w.wind >= 35 };
    }

    /** Rain and snow exclude each other: turning one on turns the other off. */
    function flipFlag(flags, flag) {
      const next = { ...flags, [flag]: !flags[flag] };
      if (flag === 'rain' && next.rain) next.snow = false;
      if (flag === 'snow' && next.snow) next.rain = false;
      return next;
    }

    /** One button per preset, the weather's own pressed when it was set by hand; `onPick` gets the preset's id. */
    function presetButtons(w, byHand, onPick) {
      return QuenEngine.PRESETS.map((preset) => {
        const pressed = byHand && w.preset === preset.id;
        return h('button', {
          type: 'button', text: preset.label, class: pressed ? 'active' : null, 'aria-pressed': String(pressed),
          onclick: () => onPick(preset.id),
        });
      });
    }

    /** Rain, Snow and Windy, pressed as the weather has them; `onFlip` gets the flags with one flipped. */
    function flagButtons(w, onFlip) {
      const flags = flagsOf(w);
      return [['rain', 'Rain'], ['snow', 'Snow'], ['wind', 'Windy']].map(([flag, label]) => h('button', {
        type: 'button', text: label, 'aria-pressed': String(flags[flag]), onclick: () => onFlip(flipFlag(flags, flag)),
      }));
    }

    /** " · updated 12 Mar 09:05" in local time, or nothing when the stored time does not read as a date. */
    function fetchedText(fetched) {
      const date = new Date(fetched);
      if (Number.isNaN(date.getTime())) return '';
      return ` · updated ${date.getDate()} ${MO[date.getMonth()]} ${pad(date.getHours(), 2)}:${pad(date.getMinutes(), 2)}`;
    }

    return { flagsOf, presetButtons, flagButtons, fetchedText };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'dayWeather', start });
})();
