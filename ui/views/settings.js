// Settings: units, online weather, prices, laundry and the desktop app.
(function () {
  'use strict';

  const { QuenEngine, QuenStore, QuenWeather, QuenInsights } = window;

  function start(shell) {
    const { save, toast, renderAll, h, $, plural } = shell;

    function renderSettings() {
      const { settings } = shell.state;
      for (const button of $('unit').querySelectorAll('button')) {
        const on = button.dataset.unit === settings.unit;
        button.setAttribute('aria-checked', String(on));
        button.classList.toggle('active', on);
      }
      for (const radio of $('access').querySelectorAll('input')) radio.checked = radio.value === settings.weatherAccess;
      $('place-line').textContent = placeLine();
      $('forget-place').disabled = !settings.place && !shell.state.forecast;
      const desktop = QuenStore.kind === 'desktop';
      $('desktop-panel').hidden = !desktop;
      if (desktop) {
        const menu = menuName();
        $('desktop-line').textContent = `Vestrolande runs from wherever you keep it. Add it to your ${menu} to open it like any other app.`;
        $('add-shortcut').textContent = `Add to the ${menu}`;
      }
      $('data-line').textContent = dataLine();
      shell.parts.snapshots.render();
      renderMoneyAndLaundry();
    }

    const WASH_CHOICES = [0, 1, 2, 3, 4, 5, 6, 7, 10, 14];

    function renderMoneyAndLaundry() {
      const { settings } = shell.state;
      const input = $('currency');
      const local = QuenInsights.currencyOf(navigator.language || 'en');
      if (document.activeElement !== input) input.value = settings.currency || '';
      input.placeholder = local || 'None';
      $('currency-note').textContent = local
        ? `Left empty, prices show in your browser’s currency, ${local}.`
        : 'Left empty, prices show without a currency.';
      const days = QuenInsights.washDays(settings);
      $('wash-days').replaceChildren(...QuenEngine.CATEGORIES.map((cat) => h('label', { class: 'wash-day' },
        h('span', { text: cat.plural }),
        h('select', {
          'aria-label': `Days in the wash for ${cat.plural.toLowerCase()}`,
          onchange: (event) => setWashDays(cat.id, Number(event.target.value)),
        },
          [...new Set([...WASH_CHOICES, days[cat.id]])].sort((a, b) => a - b).map((n) => h('option', {
            value: String(n), text: n === 0 ? 'Never' : plural(n, 'day'), selected: n === days[cat.id],
          }))))));
      $('wash-worn').checked = Boolean(settings.washWorn);
    }

    /** Keeps only the categories whose days differ from the defaults, so a default setting stays absent. */
    function setWashDays(category, days) {
      const chosen = { ...QuenInsights.washDays(shell.state.settings), [category]: days };
      const differing = Object.fromEntries(Object.entries(chosen).filter(([id, n]) => n !== QuenInsights.WASH_DAYS[id]));
      if (Object.keys(differing).length) shell.state.settings.washDays = differing;
      else delete shell.state.settings.washDays;
      save();
      renderAll();
    }

    function setCurrency(text) {
      const value = text.trim().slice(0, 3);
      if (value) shell.state.settings.currency = value;
      else delete shell.state.settings.currency;
      save();
    }

    function setWashWorn(on) {
      if (on) shell.state.settings.washWorn = true;
      else delete shell.state.settings.washWorn;
      save();
    }

    const menuName = () => (QuenStore.platform === 'windows' ? 'Start menu' : 'application menu');

    function placeLine() {
      const { place } = shell.state.settings;
      if (!place) return 'No place saved.';
      const where = [place.name, place.region, place.country].filter(Boolean).join(', ');
      const fetched = shell.state.forecast ? new Date(shell.state.forecast.fetched) : null;
      const when = fetched && !Number.isNaN(fetched.getTime()) ? ` · forecast from ${fetched.toLocaleString()}` : '';
      return `Saved place: ${where}${when}`;
    }

    /** "12 photographed pieces, 1 sample piece, 3 saved looks. Stored in …"; archived pieces count too. */
    function dataLine() {
      const samples = shell.state.items.filter((piece) => piece.sample).length;
      const own = shell.state.items.length - samples;
      return `${plural(own, 'photographed piece')}${samples > 0 ? `, ${plural(samples, 'sample piece')}` : ''}` +
        `, ${plural(shell.state.looks.length, 'saved look')}. Stored in ${QuenStore.location}.`;
    }

    function setUnit(value) {
      shell.state.settings.unit = value;
      save();
      shell.parts.today.forgetLook();
      renderAll();
    }

    function setAccess(value) {
      shell.state.settings.weatherAccess = value;
      if (value !== 'always') QuenWeather.revoke();
      save();
      renderAll();
    }

    function forgetPlace() {
      shell.state.settings.place = null;
      shell.state.forecast = null;
      save();
      shell.parts.today.forgetLook();
      renderAll();
      toast('Place and forecast forgotten.');
    }

    async function addShortcut() {
      try {
        const place = await QuenStore.shortcut();
        toast(`Vestrolande is now in your ${place || menuName()}.`);
      } catch (err) {
        toast((err && err.message) || 'Could not add the shortcut.');
      }
    }

    function bind() {
      for (const button of $('unit').querySelectorAll('button')) {
        button.addEventListener('click', () => setUnit(button.dataset.unit));
      }
      for (const radio of $('access').querySelectorAll('input')) {
        radio.addEventListener('change', () => setAccess(radio.value));
      }
      $('forget-place').addEventListener('click', forgetPlace);
      $('add-shortcut').addEventListener('click', addShortcut);
      $('currency').addEventListener('input', (event) => setCurrency(event.target.value));
      $('currency').addEventListener('change', renderSettings);
      $('wash-worn').addEventListener('change', (event) => setWashWorn(event.target.checked));
    }

    return { render: renderSettings, bind };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'settings', view: 'settings', start });
})();
