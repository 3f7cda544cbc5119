// The console's page: plain HTML, a style sheet and one script, no build
// step. Everything that comes from players or the service is put on the page
// with textContent (the `el` helper below), never parsed as markup, and the
// page's security policy allows no inline script besides.
#include <cstring>

#include "admin/AdminServer.h"

namespace zupi::backend {
namespace {

// The script finds elements here by id, so an id and its uses in kConsoleJs must change together.
// Each table that fill() writes needs a tbody, since fill() replaces the rows of the table's first
// one, and its headings must keep the order of the cells the script builds. The main element stays
// hidden until a login or a stored token reveals it; of its views only players-view lacks the
// hidden attribute, so it is the one seen first. The unban button has type button: pressing it
// reads ban-reason but does not submit the ban form. The min and required attributes are checks by
// the browser alone.
const char* kIndexHtml = R"HTML(<!doctype html>
<html lang="es">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Zupi: consola de operadores</title>
<link rel="stylesheet" href="/console.css">
<script src="/console.js" defer></script>
</head>
<body>
<header><h1>Zupi: consola</h1><span id="who"></span> <button id="logout-button" hidden>Salir</button></header>
<p id="status" role="status"></p>
<section id="login">
  <h2>Entrar</h2>
  <form id="login-form">
    <label>Operador <input id="login-name" autocomplete="username" required></label>
    <label>Contraseña <input id="login-password" type="password" autocomplete="current-password" required></label>
    <button id="login-button" type="submit">Entrar</button>
  </form>
</section>
<main id="console" hidden>
  <nav><button id="show-players">Jugadores</button> <button id="show-title">Datos del título</button> <button id="show-catalog">Catálogo</button> <button id="show-board">Tablero</button> <button id="show-ads">Anuncios</button> <button id="show-audit">Auditoría</button></nav>
  <section id="players-view">
    <form id="search-form">
      <input id="search-q" placeholder="nombre, id o dispositivo" required>
      <button id="search-button" type="submit">Buscar</button>
    </form>
    <table id="results"><thead><tr><th>Id</th><th>Nombre</th><th>Alta</th></tr></thead><tbody></tbody></table>
    <article id="player" hidden>
      <h2 id="profile-name"></h2>
      <p>Id <code id="profile-id"></code> · alta <span id="profile-created"></span> · <span id="profile-ban"></span></p>
      <h3>Saldos</h3><ul id="balances"></ul>
      <div class="actions">
        <form id="grant-form"><b>Conceder</b>
          <input id="grant-amount" type="number" min="1" value="10" required>
          <select id="grant-currency"><option value="DI">DI</option></select>
          <input id="grant-reason" placeholder="motivo" required>
          <button id="grant-button" type="submit">Conceder</button></form>
        <form id="rename-form"><b>Renombrar</b>
          <input id="rename-name" placeholder="nombre nuevo" required>
          <input id="rename-reason" placeholder="motivo" required>
          <button id="rename-button" type="submit">Renombrar</button></form>
        <form id="ban-form"><b>Suspender</b>
          <input id="ban-reason" placeholder="motivo" required>
          <button id="ban-button" type="submit">Suspender</button>
          <button id="unban-button" type="button">Levantar</button></form>
      </div>
      <h3>Objetos</h3>
      <table id="items"><thead><tr><th>Instancia</th><th>Objeto</th><th>Usos</th><th></th></tr></thead><tbody></tbody></table>
      <h3>Movimientos</h3>
      <table id="ledger"><thead><tr><th>Fecha</th><th>Moneda</th><th>Cambio</th><th>Saldo</th><th>Causa</th><th>Detalle</th></tr></thead><tbody></tbody></table>
      <h3>Estadísticas</h3><ul id="statistics"></ul>
      <h3>Partidas</h3>
      <table id="runs"><thead><tr><th>Fecha</th><th>Segundos</th><th>Puntos</th><th>Altura</th><th>Enemigos</th><th></th></tr></thead><tbody></tbody></table>
      <h3>Sesiones abiertas</h3><ul id="sessions"></ul>
      <h3>Eventos</h3>
      <table id="events"><thead><tr><th>Fecha</th><th>Evento</th><th>Contenido</th></tr></thead><tbody></tbody></table>
    </article>
  </section>
  <section id="title-view" hidden>
    <form id="title-form">
      <table id="title-fields"><thead><tr><th>Campo</th><th>Valor</th><th>Rango</th></tr></thead><tbody></tbody></table>
      <p>Origen: <span id="title-source"></span></p>
      <input id="title-reason" placeholder="motivo" required>
      <button id="title-save" type="submit">Guardar</button>
    </form>
    <h3>Cambios</h3>
    <table id="title-changes"><thead><tr><th>Fecha</th><th>Operador</th><th>Motivo</th><th>Valor</th><th>Antes</th><th></th></tr></thead><tbody></tbody></table>
  </section>
  <section id="catalog-view" hidden>
    <p><input id="catalog-reason" placeholder="motivo del cambio"></p>
    <table id="catalog"><thead><tr><th>Objeto</th><th>Nombre</th><th>Catálogo</th><th>Precio (DI)</th><th></th></tr></thead><tbody></tbody></table>
    <h3>Cambios de precio</h3>
    <table id="price-changes"><thead><tr><th>Fecha</th><th>Operador</th><th>Objeto</th><th>Precio</th><th>Antes</th><th>Motivo</th></tr></thead><tbody></tbody></table>
  </section>
  <section id="board-view" hidden>
    <p><input id="board-reason" placeholder="motivo"></p>
    <h3>Tablero</h3>
    <table id="board"><thead><tr><th>Puesto</th><th>Nombre</th><th>Puntos</th><th>Id</th><th></th></tr></thead><tbody></tbody></table>
    <h3>Partidas sospechosas</h3>
    <table id="suspicious"><thead><tr><th>Fecha</th><th>Nombre</th><th>Id</th><th>Segundos</th><th>Puntos</th><th>Altura</th><th>Enemigos</th><th>% del máximo</th><th></th></tr></thead><tbody></tbody></table>
    <h3>Partidas rechazadas</h3>
    <table id="refused"><thead><tr><th>Fecha</th><th>Nombre</th><th>Id</th><th>Error</th><th>Motivo</th><th>Informe</th></tr></thead><tbody></tbody></table>
  </section>
  <section id="ads-view" hidden>
    <h3>Emplazamientos</h3>
    <table id="placements"><thead><tr><th>Emplazamiento</th><th>Nombre</th><th>Premio</th><th>Vistas al día</th><th>Concede</th></tr></thead><tbody></tbody></table>
    <h3>Vistas por día</h3>
    <table id="ad-days"><thead><tr><th>Día</th><th>Emplazamiento</th><th>Vistas premiadas</th><th>Jugadores</th><th>Actividad</th></tr></thead><tbody></tbody></table>
  </section>
  <section id="audit-view" hidden>
    <table id="audit"><thead><tr><th>Fecha</th><th>Operador</th><th>Acción</th><th>Sobre</th><th>Motivo</th><th>Detalle</th></tr></thead><tbody></tbody></table>
  </section>
</main>
</body>
</html>
)HTML";

// The status line keeps a minimum height so that the page below does not jump when a message
// appears in it. Cells use pre-wrap to keep the line breaks and spaces of the text put in them,
// and overflow-wrap lets a long id or a JSON record without spaces break inside the 40em limit.
// The rule for td.console depends on the script: showCatalog() gives the price cell the item's
// source as its class, so a source of "console" tints that price's input. Result rows show a
// pointer because the script makes the whole row clickable.
const char* kConsoleCss = R"CSS(body { font: 14px/1.4 sans-serif; margin: 0 1.5em 2em; color: #222; }
header { display: flex; gap: 1em; align-items: baseline; }
h1 { font-size: 1.3em; }
#status { min-height: 1.4em; color: #a40; }
table { border-collapse: collapse; margin: .5em 0; }
th, td { border-bottom: 1px solid #ddd; padding: .2em .6em; text-align: left; vertical-align: top; }
td { white-space: pre-wrap; max-width: 40em; overflow-wrap: anywhere; }
#results tbody tr { cursor: pointer; }
#results tbody tr:hover { background: #eef; }
td.console input { background: #ffe; }
.actions form { margin: .4em 0; }
label { margin-right: 1em; }
)CSS";

// Every request goes through api(), which sends the token and throws the service's message, or a
// text such as "HTTP 502" when the answer carries none; callers other than logout show it in the
// status line. A 401 drops the token and brings back the login form, except on the login route,
// where only the message is shown. After a change the view is read again from the service instead
// of being edited in place. openPlayer() sets `current` only once both detail and ledger have
// arrived, so after a failed load act() and removeRun() still aim at the player on the page.
const char* kConsoleJs = R"JS('use strict';
// Values from players and the service go on the page as text only: `el`
// turns every child that is not a node into a text node.
function el(tag, attrs, ...children) {
  const node = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs || {})) node.setAttribute(k, v);
  for (const c of children) node.append(c instanceof Node ? c : document.createTextNode(String(c ?? '')));
  return node;
}
const $ = (id) => document.getElementById(id);
const when = (ms) => new Date(ms).toISOString().replace('T', ' ').slice(0, 19);
let token = sessionStorage.getItem('zupiConsoleToken') || '';
let current = null;

function say(text) { $('status').textContent = text; }

async function api(method, path, body) {
  const headers = { 'Authorization': 'Bearer ' + token };
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  const res = await fetch(path, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  const answer = await res.json().catch(() => ({}));
  if (res.status === 401 && path !== '/admin/v1/login') showLogin();
  if (!res.ok) throw new Error((answer.error && answer.error.message) || ('HTTP ' + res.status));
  return answer;
}

function fill(tbodyOf, rows) {
  const tbody = $(tbodyOf).tBodies[0];
  tbody.replaceChildren(...rows);
}

function showLogin() {
  token = '';
  sessionStorage.removeItem('zupiConsoleToken');
  $('login').hidden = false;
  $('console').hidden = true;
  $('logout-button').hidden = true;
  $('who').textContent = '';
}

function showConsole(name) {
  $('login').hidden = true;
  $('console').hidden = false;
  $('logout-button').hidden = false;
  $('who').textContent = name || '';
}

async function login(event) {
  event.preventDefault();
  try {
    const answer = await api('POST', '/admin/v1/login', { name: $('login-name').value, password: $('login-password').value });
    token = answer.token;
    sessionStorage.setItem('zupiConsoleToken', token);
    sessionStorage.setItem('zupiConsoleOperator', answer.operator);
    $('login-password').value = '';
    showConsole(answer.operator);
    say('Sesión abierta');
  } catch (e) { say(e.message); }
}

async function search(event) {
  event.preventDefault();
  try {
    const answer = await api('GET', '/admin/v1/players?q=' + encodeURIComponent($('search-q').value));
    fill('results', answer.players.map((p) => {
      const row = el('tr', { 'data-player-id': p.playerId }, el('td', {}, p.playerId),
        el('td', { class: 'name' }, p.displayName ?? '(sin nombre)'), el('td', {}, when(p.createdAt)));
      row.addEventListener('click', () => openPlayer(p.playerId));
      return row;
    }));
    say(answer.players.length + ' jugadores');
  } catch (e) { say(e.message); }
}

async function openPlayer(id) {
  try {
    const [detail, ledger] = await Promise.all([api('GET', '/admin/v1/players/' + id),
      api('GET', '/admin/v1/players/' + id + '/ledger')]);
    current = id;
    showPlayer(detail, ledger.ledger);
  } catch (e) { say(e.message); }
}

function showPlayer(d, ledger) {
  const p = d.profile;
  $('player').hidden = false;
  $('profile-name').textContent = p.displayName ?? '(sin nombre)';
  $('profile-id').textContent = p.playerId;
  $('profile-created').textContent = when(p.createdAt);
  $('profile-ban').textContent = p.banned ? 'suspendido: ' + p.banned.reason + ' (' + p.banned.operator + ')' : 'activo';
  $('balances').replaceChildren(...Object.entries(d.balances).map(([c, n]) => el('li', { id: 'balance-' + c }, c + ': ' + n)));
  fill('items', d.items.map((it) => {
    const button = el('button', { type: 'button' }, 'Retirar');
    button.addEventListener('click', () => act('revoke-item', { instanceId: it.instanceId, reason: prompt('Motivo') || '' }));
    return el('tr', {}, el('td', {}, it.instanceId), el('td', {}, it.itemId), el('td', {}, it.remainingUses ?? ''), el('td', {}, button));
  }));
  fill('ledger', ledger.slice().reverse().map((r) => el('tr', {}, el('td', {}, when(r.at)), el('td', {}, r.currency),
    el('td', {}, r.delta), el('td', {}, r.balanceAfter), el('td', { class: 'reason' }, r.reason), el('td', {}, r.detail))));
  $('statistics').replaceChildren(...Object.entries(d.statistics).map(([k, v]) => el('li', {}, k + ': ' + v)));
  fill('runs', d.runs.map((r) => el('tr', {}, el('td', {}, when(r.at)), el('td', {}, r.timePlayed), el('td', {}, r.points),
    el('td', {}, r.height), el('td', {}, r.kills), el('td', {}, button('Quitar', 'remove-run', () => removeRun(r.at))))));
  $('sessions').replaceChildren(...d.sessions.map((s) => el('li', {}, 'hasta ' + when(s.expiresAt))));
  fill('events', d.events.map((e) => el('tr', {}, el('td', {}, when(e.at)), el('td', {}, e.name), el('td', {}, e.body))));
}

async function act(action, body) {
  try {
    await api('POST', '/admin/v1/players/' + current + '/' + action, body);
    say('Hecho: ' + action);
    await openPlayer(current);
  } catch (e) { say(e.message); }
}

async function removeRun(at) {
  try {
    await api('POST', '/admin/v1/runs/remove', { playerId: current, at, reason: prompt('Motivo') || '' });
    say('Partida quitada');
    await openPlayer(current);
  } catch (e) { say(e.message); }
}

function showView(id) {
  for (const v of ['players-view', 'title-view', 'catalog-view', 'board-view', 'ads-view', 'audit-view']) $(v).hidden = v !== id;
}

let titleFields = [];

async function showTitle() {
  showView('title-view');
  try {
    const answer = await api('GET', '/admin/v1/title-data');
    const record = answer.values.InitialUserData;
    titleFields = answer.fields.InitialUserData;
    $('title-source').textContent = record.source === 'console' ? 'consola, ' + when(record.changedAt) : 'carpeta de datos';
    fill('title-fields', titleFields.map((f) => {
      const input = el('input', { id: 'title-' + f.name, 'data-type': f.type });
      if (f.type === 'boolean') { input.type = 'checkbox'; input.checked = record.value[f.name] === true; }
      else { input.value = String(record.value[f.name] ?? ''); }
      if (f.type === 'integer') { input.type = 'number'; input.min = f.min; input.max = f.max; }
      return el('tr', {}, el('td', {}, f.name), el('td', {}, input), el('td', {}, f.type === 'integer' ? f.min + '..' + f.max : f.type));
    }));
    fill('title-changes', answer.changes.filter((c) => c.key === 'InitialUserData').map((c) => {
      const undo = el('button', { type: 'button', class: 'rollback' }, 'Deshacer');
      undo.addEventListener('click', () => rollbackTitle(c.changeId));
      return el('tr', {}, el('td', {}, when(c.at)), el('td', {}, c.operator), el('td', {}, c.reason),
        el('td', {}, JSON.stringify(c.value)), el('td', {}, c.previous === null ? '(carpeta de datos)' : JSON.stringify(c.previous)), el('td', {}, undo));
    }));
  } catch (e) { say(e.message); }
}

async function saveTitle() {
  const value = {};
  for (const f of titleFields) {
    const input = $('title-' + f.name);
    value[f.name] = f.type === 'boolean' ? input.checked : f.type === 'integer' ? Number(input.value) : input.value;
  }
  try {
    await api('POST', '/admin/v1/title-data', { key: 'InitialUserData', value, reason: $('title-reason').value });
    say('Datos del título guardados');
    await showTitle();
  } catch (e) { say(e.message); }
}

async function rollbackTitle(changeId) {
  try {
    await api('POST', '/admin/v1/title-data/rollback', { changeId, reason: $('title-reason').value || prompt('Motivo') || '' });
    say('Cambio deshecho');
    await showTitle();
  } catch (e) { say(e.message); }
}

async function showCatalog() {
  showView('catalog-view');
  try {
    const answer = await api('GET', '/admin/v1/catalog');
    fill('catalog', answer.items.map((it) => {
      const input = el('input', { type: 'number', min: 1, max: answer.maxPrice, id: 'price-' + it.itemId, value: it.price });
      const save = el('button', { type: 'button', class: 'save-price' }, 'Cambiar');
      save.addEventListener('click', () => setPrice(it.itemId, Number(input.value)));
      const row = el('tr', { 'data-item-id': it.itemId }, el('td', {}, it.itemId), el('td', {}, it.displayName),
        el('td', {}, it.catalogPrice), el('td', { class: it.source }, input), el('td', {}, save));
      return row;
    }));
    fill('price-changes', answer.changes.map((c) => el('tr', {}, el('td', {}, when(c.at)), el('td', {}, c.operator),
      el('td', {}, c.itemId), el('td', {}, c.price), el('td', {}, c.previous), el('td', {}, c.reason))));
  } catch (e) { say(e.message); }
}

async function setPrice(itemId, price) {
  try {
    await api('POST', '/admin/v1/catalog/price', { itemId, price, reason: $('catalog-reason').value });
    say('Precio de ' + itemId + ': ' + price + ' DI');
    await showCatalog();
  } catch (e) { say(e.message); }
}

function button(text, cls, onClick) {
  const b = el('button', { type: 'button', class: cls }, text);
  b.addEventListener('click', onClick);
  return b;
}

async function showBoard() {
  showView('board-view');
  try {
    const [board, reports] = await Promise.all([api('GET', '/admin/v1/board?count=100'), api('GET', '/admin/v1/reports')]);
    fill('board', board.rows.map((r) => el('tr', { 'data-player-id': r.playerId }, el('td', {}, r.position + 1),
      el('td', { class: 'name' }, r.displayName ?? '(sin nombre)'), el('td', {}, r.value), el('td', {}, r.playerId),
      el('td', {}, button('Quitar', 'remove-entry', () => moderate('/admin/v1/board/remove', { playerId: r.playerId }))))));
    const name = (r) => el('td', { class: 'name' }, r.displayName ?? '(sin nombre)');
    fill('suspicious', reports.suspicious.map((r) => el('tr', { 'data-player-id': r.playerId }, el('td', {}, when(r.at)),
      name(r), el('td', {}, r.playerId), el('td', {}, r.timePlayed), el('td', {}, r.points), el('td', {}, r.height),
      el('td', {}, r.kills), el('td', {}, r.ceilingShare + ' %'),
      el('td', {}, button('Quitar partida', 'remove-run', () => moderate('/admin/v1/runs/remove', { playerId: r.playerId, at: r.at }))))));
    fill('refused', reports.refused.map((r) => el('tr', {}, el('td', {}, when(r.at)), name(r), el('td', {}, r.playerId),
      el('td', { class: 'error' }, r.error), el('td', {}, r.message), el('td', {}, r.report))));
  } catch (e) { say(e.message); }
}

async function moderate(path, body) {
  try {
    await api('POST', path, { ...body, reason: $('board-reason').value });
    say('Hecho: ' + path.split('/').slice(-2).join(' '));
    await showBoard();
  } catch (e) { say(e.message); }
}

async function showAds() {
  showView('ads-view');
  try {
    const answer = await api('GET', '/admin/v1/ads?days=14');
    fill('placements', answer.placements.map((p) => el('tr', {}, el('td', {}, p.placementId), el('td', {}, p.placementName),
      el('td', {}, p.rewardName), el('td', {}, p.viewsPerDay), el('td', {}, JSON.stringify(p.grantCurrencies)))));
    fill('ad-days', answer.days.map((d) => el('tr', {}, el('td', {}, d.date), el('td', {}, d.placementId),
      el('td', { class: 'views' }, d.views), el('td', {}, d.viewers), el('td', {}, JSON.stringify(d.activity ?? {})))));
  } catch (e) { say(e.message); }
}

async function showAudit() {
  showView('audit-view');
  try {
    const answer = await api('GET', '/admin/v1/audit?limit=200');
    fill('audit', answer.audit.map((a) => el('tr', {}, el('td', {}, when(a.at)), el('td', {}, a.operator),
      el('td', { class: 'action' }, a.action), el('td', {}, a.target), el('td', {}, a.reason), el('td', {}, JSON.stringify(a.detail)))));
  } catch (e) { say(e.message); }
}

function submit(id, handler) {
  $(id).addEventListener('submit', (event) => { event.preventDefault(); handler(); });
}

document.addEventListener('DOMContentLoaded', () => {
  $('login-form').addEventListener('submit', login);
  $('search-form').addEventListener('submit', search);
  submit('grant-form', () => act('grant', { currency: $('grant-currency').value,
    amount: Number($('grant-amount').value), reason: $('grant-reason').value }));
  submit('rename-form', () => act('rename', { name: $('rename-name').value, reason: $('rename-reason').value }));
  submit('ban-form', () => act('ban', { reason: $('ban-reason').value }));
  $('unban-button').addEventListener('click', () => act('unban', { reason: $('ban-reason').value }));
  $('show-players').addEventListener('click', () => showView('players-view'));
  $('show-title').addEventListener('click', showTitle);
  submit('title-form', saveTitle);
  $('show-catalog').addEventListener('click', showCatalog);
  $('show-board').addEventListener('click', showBoard);
  $('show-ads').addEventListener('click', showAds);
  $('show-audit').addEventListener('click', showAudit);
  $('logout-button').addEventListener('click', async () => {
    try { await api('POST', '/admin/v1/logout', {}); } catch (e) { /* the token is dropped either way */ }
    showLogin();
  });
  if (token) showConsole(sessionStorage.getItem('zupiConsoleOperator')); else showLogin();
});
)JS";

}  // namespace

// Picks one of three files built into the program, so nothing is read from disk and a change to
// the page needs a new build. The result points to a static object: it stays valid after the call,
// is the same address on each call for the same path, and must not be deleted by the caller. For
// example, "/console.css" fails the first two comparisons and returns the address of css. A path
// that matches none gives nullptr, which the caller has to test before use.
const ConsoleFile* FindConsoleFile(const std::string& path) {
  // The three records are built once, on the first call, and C++ makes that initialization happen
  // a single time even when several threads arrive together; being const, they can then be read
  // without a lock. The page holds accented Spanish text, so the literal's bytes must really be
  // UTF-8 to agree with this charset and with the page's own meta tag: the source file's encoding
  // and the compiler's character set both matter here.
  static const ConsoleFile index{"text/html; charset=utf-8", kIndexHtml};
  // The script adapts some values for display: when() turns milliseconds into UTC text, 0 giving
  // 1970-01-01 00:00:00, and board positions count from 0, so position 0 is shown as 1. The ledger
  // is copied with slice() because reverse() works in place and would reorder the answer itself.
  // saveTitle() depends on the titleFields that showTitle() loaded last, both to find the inputs
  // and to send each value as a boolean, a number or text. A title change whose previous value is
  // null is shown as replacing the data folder's value.
  static const ConsoleFile js{"text/javascript; charset=utf-8", kConsoleJs};
  // The type matters as much as the text: the page has a doctype and so runs in standards mode,
  // where browsers ignore a linked style sheet that is not served as text/css.
  static const ConsoleFile css{"text/css; charset=utf-8", kConsoleCss};
  // Only the bare root gives the page; "/index.html" does not match. The page links its style
  // sheet and script by absolute paths, and the script calls absolute paths under /admin/v1/, so
  // the console expects to sit at the root of its host. Serving it under a prefix would mean
  // changing those paths too, not just this comparison.
  if (path == "/") return &index;
  // This path must equal the src in kIndexHtml. If they differ, the login form still appears but
  // nothing handles it: submitting it merely reloads the page, and the console stays hidden. The
  // script tag has defer, so the script runs after the markup is parsed and before
  // DOMContentLoaded, in time to register the listener that wires the forms and buttons. That
  // listener opens the console straight away when sessionStorage, which lasts as long as the tab,
  // still holds a token; if the token has expired, the first request answered with 401 returns to
  // the login form.
  if (path == "/console.js") return &js;
  // This path must equal the href in kIndexHtml. The console works without its styles, because
  // views are shown and hidden with the hidden attribute and not with a style rule. That also
  // limits what the style sheet may do: a rule setting display on an element the script hides
  // would override the browser's own rule for that attribute and leave the element visible.
  if (path == "/console.css") return &css;
  // The comparisons are exact and case-sensitive, so an empty path, "/Console.js" and
  // "/console.js?v=1" all end here; a query string has to be cut off before the call. A further
  // file needs its own record above and its own comparison, or a request for it ends here as well.
  return nullptr;
}

}  // namespace zupi::backend
