// Going online for a forecast: the question asked first, the place search, the forecast kept in
// the document and a trip's weather. Nothing goes online without the user's approval.
(function () {
  'use strict';

  const { QuenWeather } = window;

  function start(shell) {
    const { save, toast, openDialog, go, renderAll, renderNet, h, $ } = shell;

    let forecastRun = null;             // the forecast request whose answer will be kept
    let searches = 0;                   // place searches under way
    let tripRuns = 0;                   // trips' weather requests under way
    let picking = null;                 // while the place dialog serves a caller: hands it the chosen place
    const fetching = () => forecastRun !== null || searches > 0 || tripRuns > 0;

    const samePlace = (a, b) => a.name === b.name && a.lat === b.lat && a.lon === b.lon;

    /**
     * Fetches and stores a place's forecast, and the approval ends with the request. Asked again for
     * the place already on its way, it does nothing; for another place, the newer request wins and
     * the older one's answer is dropped, as is any answer for a document that was replaced meanwhile.
     */
    async function refreshForecast(place, quiet) {
      if (forecastRun && forecastRun.generation === shell.generation && samePlace(forecastRun.place, place)) return;
      const run = { place, generation: shell.generation };
      forecastRun = run;
      renderNet();
      const current = () => forecastRun === run && run.generation === shell.generation;
      try {
        const forecast = await QuenWeather.forecast(place);
        if (!current()) return;
        shell.state.forecast = forecast;
        shell.state.settings.place = forecast.place;
        save();
        if (!quiet) toast(`Forecast updated for ${forecast.place.name}.`);
        shell.parts.today.forgetLook();
        renderAll();
      } catch (err) {
        if (current() && !quiet) toast(`${(err && err.message) || err} You can still set the weather by hand.`);
      } finally {
        QuenWeather.revoke();
        if (forecastRun === run) forecastRun = null;
        renderNet();
      }
    }

    const THREE_HOURS = 3 * 60 * 60 * 1000;

    /** With standing approval and a saved place, refreshes a forecast older than three hours, quietly. */
    function forecastOnOpen() {
      const { weatherAccess, place } = shell.state.settings;
      if (weatherAccess !== 'always' || !place || navigator.onLine === false) return;
      if (shell.state.forecast) {
        const fetched = Date.parse(shell.state.forecast.fetched);
        if (Number.isNaN(fetched) || Date.now() - fetched <= THREE_HOURS) return;
      }
      QuenWeather.approve(30000);
      refreshForecast(place, true);
    }

    /** True when the user allows an online request now; under "ask" the consent dialog decides. */
    async function askOnline(includesPlace) {
      const access = shell.state.settings.weatherAccess;
      if (access === 'off') {
        toast('Online weather is off. You can turn it on in Settings.');
        return false;
      }
      if (access === 'ask') {
        $('consent-geo').hidden = !includesPlace;
        const answer = await openDialog($('consent-dialog'));
        if (answer !== 'always' && answer !== 'once') return false;
        if (answer === 'always') {
          shell.state.settings.weatherAccess = 'always';
          save();
          if (shell.view === 'settings') renderAll();
          else renderNet();
        }
      }
      QuenWeather.approve();
      return true;
    }

    /** The place dialog, emptied, with its title and the name to search for; resolves when it closes. */
    function showPlaceDialog(eyebrow, title, name) {
      $('place-dialog').querySelector('.dialog-header .eyebrow').textContent = eyebrow;
      $('place-title').textContent = title;
      $('place-results').replaceChildren();
      $('place-error').textContent = '';
      $('place-q').value = name;
      return openDialog($('place-dialog'));
    }

    function openPlaceDialog() {
      if (shell.state.settings.weatherAccess === 'off') {
        go('settings');
        return;
      }
      showPlaceDialog('Forecast', 'Where will you be?', shell.state.settings.place ? shell.state.settings.place.name : '');
    }

    /**
     * The place search for a caller (a trip's form): resolves with the place chosen, without going
     * online for its weather, or null when the dialog closes without one.
     */
    function pickPlace(name) {
      return new Promise((resolve) => {
        const done = (place) => {
          if (picking !== done) return;
          picking = null;
          resolve(place);
        };
        picking = done;
        showPlaceDialog('Trip', 'Where are you going?', name || '').then(() => done(null));
      });
    }

    async function searchPlaces(event) {
      event.preventDefault();
      const query = $('place-q').value.trim();
      const error = $('place-error');
      error.textContent = '';
      if (query.length < 2) {
        error.textContent = 'Type at least two letters.';
        return;
      }
      if (!(await askOnline(true))) return;
      $('place-search').disabled = true;
      searches += 1;
      renderNet();
      try {
        const places = await QuenWeather.searchPlaces(query);
        if (!places.length) error.textContent = 'No places found. Try another spelling.';
        $('place-results').replaceChildren(...places.map((place) => h('button', {
          type: 'button', onclick: () => choosePlace(place),
        }, place.name, h('small', { text: [place.region, place.country].filter(Boolean).join(', ') }))));
      } catch (err) {
        error.textContent = (err && err.message) || String(err);
        QuenWeather.revoke();
      } finally {
        $('place-search').disabled = false;
        searches -= 1;
        renderNet();
      }
    }

    async function choosePlace(place) {
      if (picking) {
        // A trip's place needs no request now; the dialog's close event comes a task later.
        if (!fetching()) QuenWeather.revoke();
        picking(place);
        $('place-dialog').close();
        return;
      }
      if (!QuenWeather.approved() && !(await askOnline(false))) return;
      // The refresh marks itself running and sends its request before the dialog's close handler runs,
      // so the approval it needs is not withdrawn under it.
      refreshForecast(place);
      $('place-dialog').close();
    }

    async function refreshSavedPlace() {
      const { place } = shell.state.settings;
      if (place && (await askOnline(false))) refreshForecast(place);
    }

    /**
     * A trip's weather at its place for its days, behind the same question: the answer of
     * QuenWeather.tripWeather, or null when the user does not allow going online. A failure
     * rejects with the sentence to show; the approval ends with the request.
     */
    async function tripWeather(place, dates) {
      if (!(await askOnline(false))) return null;
      tripRuns += 1;
      renderNet();
      try {
        return await QuenWeather.tripWeather(place, dates);
      } finally {
        QuenWeather.revoke();
        tripRuns -= 1;
        renderNet();
      }
    }

    function bind() {
      $('place-form').addEventListener('submit', searchPlaces);
      $('place-dialog').addEventListener('close', () => { if (!fetching()) QuenWeather.revoke(); });
    }

    return { bind, fetching, onOpen: forecastOnOpen, openPlaceDialog, pickPlace, refreshSavedPlace, tripWeather };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'forecast', start });
})();
