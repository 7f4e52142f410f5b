// The page of ddhost serve: the device's overview, its menu tree, parameter tables whose edits
// are collected as pending changes (checked by the device session's write plan, applied
// together after a confirmation), the access code, procedures as dialogs, the tank table, the
// data set and a live trend. Everything goes through the JSON API of the server that served
// this page, with its token; every rule about the device is the server's, never this page's.
"use strict";

// The token: from the address ddhost serve printed, then kept for this tab only and taken out
// of the address bar and the browser's history.
const params = new URLSearchParams(location.search);
const token = params.get("token") || sessionStorage.getItem("ddhost-token") || "";
sessionStorage.setItem("ddhost-token", token);
if (params.has("token")) {
  params.delete("token");
  const rest = params.toString();
  history.replaceState(null, "", location.pathname + (rest ? "?" + rest : "") + location.hash);
}
let lang = params.get("lang") || localStorage.getItem("ddhost-lang") || "en";
if (!WORDS[lang]) lang = "en";
const $ = (id) => document.getElementById(id);
const t = (key) => (WORDS[lang] && WORDS[lang][key]) || WORDS.en[key] || key;
const el = (tag, attrs = {}, ...children) => {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (k === "class") e.className = v;
    else if (k.startsWith("on")) e.addEventListener(k.slice(2), v);
    else e.setAttribute(k, v);
  }
  for (const c of children) if (c !== null && c !== undefined) e.append(c);
  return e;
};

// The types of a variable ("type" in the read document), as words.
const TYPE = { enumerated: "enumerated", bitEnumerated: "bitEnumerated", text: "text", date: "date" };
// The variable that takes the access code: the server names it with the access level
// ("access": {"variable": ...}); until it has, nothing is written as the access code.
let accessVariable = null;

class ApiFailure extends Error {
  constructor(status, message) { super(message); this.status = status; }
}

async function api(path, { method = "GET", json, body } = {}) {
  const headers = { "X-Ddhost-Token": token };
  if (json !== undefined) { headers["Content-Type"] = "application/json"; body = JSON.stringify(json); }
  const sep = path.includes("?") ? "&" : "?";
  const r = await fetch(path + sep + "lang=" + encodeURIComponent(lang), { method, headers, body });
  const text = await r.text();
  let data;
  try { data = JSON.parse(text); } catch { data = { error: text }; }
  // A failure comes as the command line's error document: {"error": {"kind", "message"}}.
  if (!r.ok) throw new ApiFailure(r.status, (data && data.error && (data.error.message || data.error)) || r.statusText);
  return data;
}

function notice(text, ok = false) {
  const n = $("notice");
  n.textContent = text;
  n.className = ok ? "ok" : "";
  n.hidden = !text;
}

// Asks before something that changes the device: a title and the lines of what will happen.
function askFirst(title, lines) {
  return new Promise((resolve) => {
    const d = $("confirm");
    $("confirm-title").textContent = title;
    $("confirm-list").replaceChildren(...lines.map((l) => el("li", {}, l)));
    const done = (answer) => {
      $("confirm-ok").onclick = null;
      $("confirm-cancel").onclick = null;
      d.onclose = null;
      if (d.open) d.close();
      resolve(answer);
    };
    $("confirm-ok").onclick = () => done(true);
    $("confirm-cancel").onclick = () => done(false);
    d.onclose = () => done(false);
    d.showModal();
    $("confirm-ok").focus();
  });
}

// ---- identity, status and access ------------------------------------------------------------
let identity = null;
let lastStatus = null;
let lastAccess = null;

function levelWords(access) {
  const key = { none: "levelNone", user: "levelUser", service: "levelService", diagnostic: "levelDiagnostic",
                serviceMenu: "levelServiceMenu", factory: "levelFactory", deviceService: "levelDeviceService" }[access.level];
  return t(key || "levelNone");
}

function showAccess(access) {
  if (!access) return;
  lastAccess = access;
  if (access.variable) accessVariable = access.variable;
  $("access-level").textContent = t("accessOpened") + ": " + levelWords(access);
  $("access-level").dataset.level = access.level;
  $("overview-level").textContent = levelWords(access);
}

function showStatus(status) {
  lastStatus = status;
  const box = $("status-words");
  const list = $("overview-status-list");
  box.replaceChildren();
  list.replaceChildren();
  let any = false;
  for (const group of status.status || []) {
    for (const b of group.bits) {
      any = true;
      const text = b.text || (group.label || group.name) + " 0x" + b.mask.toString(16);
      box.append(el("span", { class: "word " + b.severity, title: group.label || group.name }, text));
      const classes = (b.statusClasses || []).join(", ");
      list.append(el("li", { class: "status-bit " + b.severity },
                     el("span", { class: "severity" }, t("severity_" + b.severity)), " ", text,
                     classes ? el("span", { class: "classes" }, " (" + t("statusClass") + ": " + classes + ")") : null,
                     b.earlier ? el("span", { class: "classes" }, " — " + t("earlierReply")) : null));
    }
  }
  if (!any) {
    box.append(el("span", { class: "word ok" }, t("statusOk")));
    list.append(el("li", { class: "status-bit ok" }, t("statusOk")));
  }
  if (status.linkError) box.append(el("span", { class: "word error" }, status.linkError));
  showAccess(status.access);
}

async function loadIdentity() {
  const id = await api("/api/identity");
  identity = id;
  $("device-name").textContent = id.device + " — " + id.manufacturer;
  document.title = "ddhost — " + (id.tag || id.device);
  $("device-facts").textContent = t("tag") + ": " + id.tag + " · " + t("link") + ": " + id.link;
  const facts = [[t("device"), id.device], [t("maker"), id.manufacturer], [t("tag"), id.tag], [t("deviceId"), String(id.deviceId)],
                 [t("revisions"), id.revisions.universal + "/" + id.revisions.device + "/" + id.revisions.software + "/" + id.revisions.hardware],
                 [t("link"), id.link]];
  $("overview-facts").replaceChildren(...facts.flatMap(([k, v]) => [el("dt", {}, k), el("dd", {}, v)]));
  showStatus(await api("/api/status"));
}

// ---- menu tree --------------------------------------------------------------------------------
let menuRoot = null;
let currentMenu = null;
let firstMenu = null;

function findMenu(node, name) {
  if (node.kind === "menu" && node.name === name && !node.shownAbove) return node;
  for (const e of node.items || []) { const f = findMenu(e, name); if (f) return f; }
  return null;
}

// Whether a menu holds a pending change, itself or below.
function menuHasPending(node) {
  return (node.items || []).some((e) => (e.kind === "variable" && pending.has(e.name)) || (e.kind === "menu" && !e.shownAbove && menuHasPending(e)));
}

function drawTree() {
  if (!menuRoot) return;
  const build = (node) => {
    const ul = el("ul");
    for (const e of node.items) {
      if (e.kind === "menu") {
        const b = el("button", { type: "button", class: "menu-link", "data-menu": e.name, onclick: () => { openGroup(e.name); closeMenuOnNarrow(); } },
                     e.label || e.name);
        if (e.name === currentMenu) { b.classList.add("current"); b.setAttribute("aria-current", "true"); }
        if (menuHasPending(e)) { b.classList.add("pending"); b.append(el("span", { class: "pending-mark", title: t("pendingTitle") }, " ●")); }
        const li = el("li", {}, b);
        if (e.readOnly) li.append(el("span", { class: "leaf" }, " (" + t("readOnly") + ")"));
        if (!e.shownAbove && e.items.some((x) => x.kind === "menu")) li.append(build(e));
        ul.append(li);
      }
    }
    return ul;
  };
  $("menu-tree").replaceChildren(build(menuRoot));
}

let procedures = {};

function procedureButton(name, fallback, cls) {
  const p = procedures[name];
  const label = (p && p.label) || fallback || name;
  return el("button", { type: "button", class: cls, "data-method": name, title: (p && p.help) || label, onclick: () => startRun(name, label) },
            "▶ " + label);
}

async function loadMenu() {
  const m = await api("/api/menu");
  menuRoot = m.menu;
  // The first menu that holds parameters, depth first: the start page shows it.
  const firstWith = (node) => {
    for (const e of node.items || []) {
      if (e.kind !== "menu" || e.shownAbove) continue;
      if (e.items.some((x) => x.kind === "variable")) return e;
      const f = firstWith(e);
      if (f) return f;
    }
    return null;
  };
  firstMenu = firstWith(menuRoot);
  showAccess(m.access);
  drawTree();
  const p = await api("/api/methods");
  procedures = Object.fromEntries(p.methods.map((x) => [x.name, x]));
  $("procedures").replaceChildren(...p.methods.map((x) => procedureButton(x.name, x.label, "procedure")));
}

// ---- pending changes --------------------------------------------------------------------------
// name -> {name, label, value (as typed or chosen), from, to, ok, reason, warning}
const pending = new Map();
// name -> why the last change of it was refused (shown beside the device's value)
const refused = new Map();
let checkSeq = 0;

function drawPending() {
  const box = $("pending");
  box.hidden = pending.size === 0 && !$("pending-result").childElementCount;
  $("pending-list").replaceChildren(...[...pending.values()].map((c) =>
    el("li", { class: "change" + (c.ok === false ? " refused" : ""), "data-name": c.name, "data-ok": String(c.ok) },
       el("b", {}, c.label || c.name), ": ", c.from ?? "…", " → ", c.to ?? c.value,
       c.warning ? el("div", { class: "warning-text" }, c.warning) : null,
       el("button", { type: "button", class: "link", "aria-label": t("discardOne") + " " + (c.label || c.name),
                      onclick: () => { pending.delete(c.name); afterPendingChange(); } }, "✕"))));
  $("pending-apply").disabled = pending.size === 0;
  for (const tr of document.querySelectorAll("tr[data-name]")) tr.classList.toggle("pending", pending.has(tr.dataset.name));
  drawTree();
}

async function afterPendingChange() {
  drawPending();
  await checkPending();
}

// Every pending change checked at once by the server (the device session's write plan): a
// refused one goes back to the device's value with its reason beside it.
async function checkPending() {
  if (!pending.size) return;
  const seq = ++checkSeq;
  try {
    const r = await api("/api/changes/check", { method: "POST", json: { changes: [...pending.values()].map((c) => ({ name: c.name, value: c.value })) } });
    if (seq !== checkSeq) return;
    for (const c of r.changes) {
      const p = pending.get(c.name);
      if (!p) continue;
      Object.assign(p, { label: c.label, from: c.from, to: c.to, ok: c.ok, warning: c.warning });
      if (!c.ok) {
        pending.delete(c.name);
        refused.set(c.name, c.reason);
        resetEditor(c.name);
      } else {
        refused.delete(c.name);
      }
    }
    showAccess(r.access);
  } catch (e) {
    notice(e.message);
  }
  drawPending();
  showReasons();
}

function showReasons() {
  for (const tr of document.querySelectorAll("tr[data-name]")) {
    const cell = tr.querySelector(".reason");
    if (!cell) continue;
    const why = refused.get(tr.dataset.name);
    cell.textContent = why ? t("refusedBy") + ": " + why : "";
    cell.hidden = !why;
  }
}

function edit(v, value) {
  const device = editValue(v);
  if (value === device) pending.delete(v.name);
  else pending.set(v.name, { name: v.name, label: v.label, value, from: shownValue(v), to: null });
  refused.delete(v.name);
  afterPendingChange();
}

$("pending-discard").addEventListener("click", () => {
  const names = [...pending.keys()];
  pending.clear();
  for (const n of names) resetEditor(n);
  $("pending-result").replaceChildren();
  drawPending();
});

$("pending-apply").addEventListener("click", async () => {
  await checkPending();
  const changes = [...pending.values()].filter((c) => c.ok);
  if (!changes.length) return;
  const yes = await askFirst(t("applyQuestion"), changes.map((c) => (c.label || c.name) + ": " + c.from + " → " + c.to));
  if (!yes) return;
  const out = $("pending-result");
  out.replaceChildren(el("p", {}, t("busy")));
  document.body.dataset.busy = "apply";
  try {
    const r = await api("/api/changes/apply", { method: "POST", json: { changes: changes.map((c) => ({ name: c.name, value: c.value })) } });
    const done = new Set(r.written.map((w) => w.name));
    const items = r.written.map((w) => el("li", { class: "ok-text", "data-name": w.name }, "✓ " + labelOf(w.name) + " = " + (w.name === accessVariable && r.access ? levelWords(r.access) : w.text),
      ...(w.actions || []).filter((a) => (a.wrote || []).length).map((a) => el("div", { class: "action" }, t("afterEdit") + ": " + a.wrote.join("; "))),
      w.warning ? el("div", { class: "warning-text" }, w.warning) : null));
    let failedName = null;
    if (r.error) {
      failedName = changes.find((c) => !done.has(c.name));
      if (failedName) {
        refused.set(failedName.name, r.error.message);
        items.push(el("li", { class: "error-text", "data-name": failedName.name }, "✗ " + labelOf(failedName.name) + ": " + r.error.message));
      }
      for (const c of changes) if (!done.has(c.name) && c !== failedName) items.push(el("li", { class: "muted", "data-name": c.name }, "– " + labelOf(c.name) + ": " + t("notSent")));
    }
    const notes = (r.notes || []).concat(r.statusChange ? [r.statusChange] : []);
    out.replaceChildren(el("h3", {}, r.error ? t("appliedPartly") : t("appliedAll")), el("ul", { id: "apply-results" }, ...items),
                        ...notes.map((n) => el("p", { class: "note" }, n)));
    for (const c of changes) pending.delete(c.name);
    if (r.access) showAccess(r.access);
    if (changes.some((c) => c.name === accessVariable)) await loadMenu();
    await reloadGroups();
  } catch (e) {
    out.replaceChildren(el("p", { class: "error-text" }, t("refusedBy") + ": " + e.message));
  } finally {
    delete document.body.dataset.busy;
    drawPending();
    showReasons();
  }
});

// ---- a group's parameters ---------------------------------------------------------------------
const known = new Map();  // name -> the last read document entry

function labelOf(name) { const v = known.get(name); return (v && v.label) || name; }

function editValue(v) {
  if (v.type === TYPE.text || v.type === TYPE.date) return v.value === null ? "" : String(v.value.value);
  if (v.type === TYPE.enumerated && v.value) return String(v.value.value);
  return v.text || "";
}

function shownValue(v) {
  return (v.text || "") + (v.unit ? " " + v.unit : "");
}

function resetEditor(name) {
  for (const e of document.querySelectorAll("[data-editor='" + CSS.escape(name) + "']")) {
    const v = known.get(name);
    if (v) e.value = editValue(v);
  }
}

function editor(v, readOnly) {
  if (readOnly) return el("span", { class: "shown" }, shownValue(v));
  const box = el("div", { class: "editor" });
  const choices = v.choices || [], bitList = v.bits || [];
  const id = "edit-" + v.name;
  const pend = pending.get(v.name);
  if (v.type === TYPE.enumerated && choices.length) {
    const s = el("select", { "data-name": v.name, "data-editor": v.name, id, "aria-label": v.label || v.name });
    for (const c of choices) s.append(el("option", { value: String(c.value) }, c.text));
    s.value = pend ? pend.value : editValue(v);
    s.addEventListener("change", () => edit(v, s.value));
    box.append(s);
  } else if (v.type === TYPE.bitEnumerated && bitList.length) {
    const bits = el("fieldset", { class: "bits" }, el("legend", { class: "visually-hidden" }, v.label || v.name));
    for (const b of bitList) {
      const cb = el("input", { type: "checkbox", "data-mask": String(b.mask) });
      cb.checked = b.set;
      cb.addEventListener("change", () =>
        edit(v, String([...bits.querySelectorAll("input")].reduce((a, x) => a | (x.checked ? +x.dataset.mask : 0), 0))));
      bits.append(el("label", {}, cb, " " + (b.text || "0x" + b.mask.toString(16))));
    }
    box.append(bits);
  } else {
    const input = el("input", { type: "text", value: pend ? pend.value : editValue(v), "data-name": v.name, "data-editor": v.name, id,
                                "aria-label": v.label || v.name });
    input.addEventListener("change", () => edit(v, input.value.trim()));
    box.append(input, el("span", {}, v.unit ? " " + v.unit : ""));
  }
  return box;
}

function helpButton(v, row) {
  if (!v.help) return null;
  const id = "help-" + v.name;
  const b = el("button", { type: "button", class: "help", "aria-expanded": "false", "aria-controls": id, title: t("help"),
                           "aria-label": t("help") + ": " + (v.label || v.name) }, "?");
  b.addEventListener("click", () => {
    const box = row.querySelector("#" + CSS.escape(id));
    box.hidden = !box.hidden;
    b.setAttribute("aria-expanded", String(!box.hidden));
  });
  return b;
}

function row(v, listedReadOnly) {
  known.set(v.name, v);
  const tr = el("tr", { "data-name": v.name });
  const label = el("th", { scope: "row" }, el("span", { class: "label" }, v.label || v.name));
  if (v.error) {
    label.append(el("div", { class: "error" }, v.error.message || String(v.error)));
    tr.append(label, el("td", { class: "value" }), el("td", {}), el("td", { class: "access locked" }));
    return tr;
  }
  const help = helpButton(v, tr);
  if (help) label.append(" ", help);
  if (v.help) label.append(el("div", { class: "help-text", id: "help-" + v.name, hidden: "" }, v.help));
  const readOnly = listedReadOnly || v.access !== "read-write";
  const range = v.range ? (v.range.min ?? "") + " … " + (v.range.max ?? "") + (v.unit ? " " + v.unit : "") : "";
  const value = el("td", { class: "value" }, editor(v, readOnly), el("div", { class: "reason error-text", hidden: "" }));
  tr.append(label, value, el("td", { class: "range" }, range),
            el("td", { class: "access" + (readOnly ? " locked" : "") }, listedReadOnly ? t("readOnly") : v.accessWords || v.access));
  if (pending.has(v.name)) tr.classList.add("pending");
  return tr;
}

// Where a group is shown: the overview's first menu and the parameters tab each have one.
const groupViews = { overview: null, parameters: null };

async function drawGroup(name, where) {
  const node = findMenu(menuRoot, name);
  if (!node) return;
  groupViews[where] = name;
  const body = where === "overview" ? $("overview-group") : $("group-body");
  if (where === "overview") $("overview-menu-title").textContent = node.label || node.name;
  const variables = node.items.filter((e) => e.kind === "variable");
  if (!variables.length) { body.replaceChildren(); return; }
  const r = await api("/api/read", { method: "POST", json: { names: variables.map((e) => e.name) } });
  if (groupViews[where] !== name) return;
  const readOnly = Object.fromEntries(variables.map((e) => [e.name, e.readOnly]));
  const table = el("table", { class: "group-table" },
    el("thead", {}, el("tr", {}, el("th", { scope: "col" }, t("parameter")), el("th", { scope: "col" }, t("value")),
                    el("th", { scope: "col" }, t("range")), el("th", { scope: "col" }, t("accessCol")))),
    el("tbody", {}, ...r.values.map((v) => row(v, readOnly[v.name]))));
  body.replaceChildren(table);
  showAccess(r.access);
  showReasons();
}

async function openGroup(name) {
  currentMenu = name;
  drawTree();
  selectTab("parameters");
  const node = findMenu(menuRoot, name);
  if (!node) return;
  $("group-title").textContent = node.label || node.name;
  $("group-hint").hidden = true;
  $("group-submenus").replaceChildren(...node.items.filter((e) => e.kind === "menu").map((e) =>
    el("button", { type: "button", class: "submenu", onclick: () => openGroup(e.name) }, "▸ " + (e.label || e.name))));
  $("group-methods").replaceChildren(...node.items.filter((e) => e.kind === "method").map((e) => procedureButton(e.name, e.label, "method")));
  try {
    await drawGroup(name, "parameters");
  } catch (e) {
    notice(e.message);
  }
}

async function reloadGroups() {
  if (groupViews.overview) await drawGroup(groupViews.overview, "overview");
  if (groupViews.parameters) await drawGroup(groupViews.parameters, "parameters");
  await loadMeasured();
}

async function writeValue(name, value) {
  notice("");
  document.body.dataset.busy = "write";
  try {
    const r = await api("/api/write", { method: "POST", json: { name, value } });
    const v = r.written[0];
    const notes = (r.notes || []).concat(v.warning ? [v.warning] : []);
    // An access code by the level it opened, in the page's language.
    const text = name === accessVariable && r.access ? levelWords(r.access) : v.text;
    notice(t("wrote") + ": " + labelOf(name) + " = " + text + (notes.length ? " (" + notes.join("; ") + ")" : ""), true);
    showAccess(r.access);
    if (name === accessVariable) await loadMenu();
    await reloadGroups();
  } catch (e) {
    notice(t("refusedBy") + ": " + e.message);
  } finally {
    delete document.body.dataset.busy;
  }
}

$("access").addEventListener("submit", async (ev) => {
  ev.preventDefault();
  const code = $("access-code").value.trim();
  $("access-code").value = "";
  if (!accessVariable) { notice(t("refusedBy") + ": " + t("levelNone")); return; }
  await writeValue(accessVariable, code || "0");
});

// ---- overview: the main measured values, as the trend's sample gives them -----------------------
const MEASURED = ["parMeasuredLevel", "parMeasuredDistance", "parCurrentOutput"];

async function loadMeasured() {
  try {
    trendTook(await api("/api/trend"));
    showMeasured();
  } catch (e) { notice(e.message); }
}

// The last value of each main measured value the trend follows, with its label and unit.
function showMeasured() {
  const last = trendPoints[trendPoints.length - 1];
  const shown = trendVariables.filter((v) => MEASURED.includes(v.name));
  $("overview-measured").replaceChildren(...shown.flatMap((v) => {
    const x = last && last.values[v.name];
    return [el("dt", {}, v.label), el("dd", { "data-measured": v.name }, typeof x === "number" ? x.toFixed(3) + " " + (trendUnits[v.name] || "") : "—")];
  }));
}

// ---- tabs -------------------------------------------------------------------------------------
function selectTab(name) {
  for (const b of document.querySelectorAll("#tabs button")) {
    const on = b.dataset.tab === name;
    b.setAttribute("aria-selected", String(on));
    b.tabIndex = on ? 0 : -1;
  }
  for (const s of document.querySelectorAll("section.tab")) s.hidden = s.id !== "tab-" + name;
  if (name === "trend") drawTrend();
  if (name === "table" && !tableRows.length) readTable().catch((e) => notice(e.message));
}
for (const b of document.querySelectorAll("#tabs button")) b.addEventListener("click", () => selectTab(b.dataset.tab));
$("tabs").addEventListener("keydown", (ev) => {
  const tabs = [...document.querySelectorAll("#tabs button")];
  const i = tabs.indexOf(document.activeElement);
  if (i < 0 || (ev.key !== "ArrowRight" && ev.key !== "ArrowLeft")) return;
  const next = tabs[(i + (ev.key === "ArrowRight" ? 1 : tabs.length - 1)) % tabs.length];
  next.focus();
  selectTab(next.dataset.tab);
});

// ---- a narrow window: the menu collapses behind a button ---------------------------------------
const narrow = window.matchMedia("(max-width: 900px)");
function closeMenuOnNarrow() { if (narrow.matches) setMenuOpen(false); }
function setMenuOpen(open) {
  document.body.classList.toggle("menu-open", open);
  $("menu-toggle").setAttribute("aria-expanded", String(open));
}
$("menu-toggle").addEventListener("click", () => setMenuOpen(!document.body.classList.contains("menu-open")));

// ---- the tank table -----------------------------------------------------------------------------
let tableRows = [];  // [{level, volume}] as the device holds them or as edited
let tableNames = null;  // {levels: [...], volumes: [...]}, from the server
let tableUnits = { level: "", volume: "" };
let tableProcedures = null;  // {read, write}: the device's own table procedures, as the server names them
const tableProblems = new Map();  // row -> why the server refused it

function drawTable() {
  $("tank-level-head").textContent = t("level") + (tableUnits.level ? " (" + tableUnits.level + ")" : "");
  $("tank-volume-head").textContent = t("volume") + (tableUnits.volume ? " (" + tableUnits.volume + ")" : "");
  $("tank-table-caption").textContent = t("tankTable");
  const body = $("tank-table").querySelector("tbody");
  body.replaceChildren(...tableRows.map((r, i) => {
    const cell = (key) => {
      const input = el("input", { type: "text", inputmode: "decimal", value: String(r[key]), "data-row": String(i), "data-key": key,
                                  "aria-label": t(key) + " " + (i + 1) });
      input.addEventListener("change", () => {
        r[key] = input.value.trim();
        tableProblems.delete(i);
        const tr = input.closest("tr");
        tr.classList.remove("refused");
        tr.lastElementChild.textContent = "";
        drawPlot();
        $("table-result").textContent = "";
      });
      return el("td", {}, input);
    };
    const why = tableProblems.get(i);
    return el("tr", { class: why ? "refused" : "" }, el("td", {}, String(i + 1)), cell("level"), cell("volume"),
              el("td", { class: "error-text" }, why || ""));
  }));
  drawPlot();
}

function drawPlot() {
  const c = $("tank-plot");
  const g = c.getContext("2d");
  g.clearRect(0, 0, c.width, c.height);
  const pts = tableRows.map((r) => [Number(r.level), Number(r.volume)]).filter(([x, y]) => Number.isFinite(x) && Number.isFinite(y));
  g.fillStyle = "#fff";
  g.fillRect(0, 0, c.width, c.height);
  if (pts.length < 1) return;
  const pad = 40;
  const xs = pts.map((p) => p[0]), ys = pts.map((p) => p[1]);
  const x0 = Math.min(0, ...xs), x1 = Math.max(...xs, x0 + 1e-9), y0 = Math.min(0, ...ys), y1 = Math.max(...ys, y0 + 1e-9);
  const X = (x) => pad + (x - x0) / (x1 - x0) * (c.width - 2 * pad);
  const Y = (y) => c.height - pad - (y - y0) / (y1 - y0) * (c.height - 2 * pad);
  g.strokeStyle = "#5b6576";
  g.beginPath(); g.moveTo(pad, pad / 2); g.lineTo(pad, c.height - pad); g.lineTo(c.width - pad / 2, c.height - pad); g.stroke();
  g.fillStyle = "#1d2430";
  g.font = "12px system-ui, sans-serif";
  g.fillText(t("volume") + (tableUnits.volume ? " (" + tableUnits.volume + ")" : ""), 4, 14);
  g.fillText(t("level") + (tableUnits.level ? " (" + tableUnits.level + ")" : ""), c.width - 140, c.height - 8);
  g.fillText(String(+x1.toPrecision(4)), X(x1) - 20, c.height - pad + 14);
  g.fillText(String(+y1.toPrecision(4)), 2, Y(y1) + 4);
  g.strokeStyle = "#1f5fa8";
  g.lineWidth = 2;
  g.beginPath();
  pts.forEach(([x, y], i) => (i ? g.lineTo(X(x), Y(y)) : g.moveTo(X(x), Y(y))));
  g.stroke();
  g.fillStyle = "#1f5fa8";
  for (const [x, y] of pts) { g.beginPath(); g.arc(X(x), Y(y), 3, 0, 2 * Math.PI); g.fill(); }
}

// The table as the device holds it: the device's own read procedure, then its rows.
async function readTable() {
  $("table-result").textContent = t("busy");
  if (!tableProcedures) tableProcedures = (await api("/api/table")).procedures;
  const end = await runAndWait(tableProcedures.read);
  if (end.error || end.aborted) { $("table-result").textContent = end.error || t("aborted"); return; }
  await loadTableValues();
  $("table-result").textContent = t("tableReadDone");
  $("table-result").className = "ok-text";
}

async function loadTableValues() {
  const r = await api("/api/table");
  tableNames = r.names;
  tableUnits = r.units;
  tableProcedures = r.procedures;
  tableRows = r.rows.map((x) => ({ level: x.level, volume: x.volume }));
  tableProblems.clear();
  drawTable();
}

$("table-read").addEventListener("click", () => readTable().catch((e) => { $("table-result").textContent = e.message; }));
$("table-write").addEventListener("click", async () => {
  const out = $("table-result");
  out.className = "";
  tableProblems.clear();
  drawTable();
  const rows = tableRows.map((r) => ({ level: String(r.level), volume: String(r.volume) }));
  try {
    // Checked first by the server (rising levels, each value within its range); nothing is sent
    // while one row is refused.
    const c = await api("/api/table/check", { method: "POST", json: { rows } });
    if (!c.ok) {
      for (const p of c.problems) tableProblems.set(p.row, p.reason);
      drawTable();
      out.textContent = t("tableRefused");
      out.className = "error-text";
      return;
    }
    const yes = await askFirst(t("tableWrite"), [t("tableWriteQuestion")]);
    if (!yes) return;
    out.textContent = t("busy");
    const end = await runAndWait(tableProcedures.write, () => api("/api/table/write", { method: "POST", json: { rows } }));
    if (end.error || end.aborted) { out.textContent = end.error || t("aborted"); out.className = "error-text"; return; }
    await loadTableValues();
    out.textContent = t("tableWritten");
    out.className = "ok-text";
  } catch (e) {
    out.textContent = e.message;
    out.className = "error-text";
  }
});

// ---- data set ---------------------------------------------------------------------------------
$("upload").addEventListener("click", async () => {
  $("upload-result").textContent = t("busy");
  try {
    const r = await fetch("/api/upload", { headers: { "X-Ddhost-Token": token } });
    if (!r.ok) throw new ApiFailure(r.status, (await r.json()).error);
    const blob = await r.blob();
    const name = (/filename="([^"]+)"/.exec(r.headers.get("Content-Disposition") || "") || [, "data-set.json"])[1];
    const a = el("a", { href: URL.createObjectURL(blob), download: name });
    document.body.append(a);
    a.click();
    a.remove();
    $("upload-result").textContent = name;
    $("upload-result").className = "ok-text";
  } catch (e) {
    $("upload-result").textContent = e.message;
    $("upload-result").className = "error-text";
  }
});

// The parameter sheet as the server prints it (a PDF), saved by the browser.
$("print-sheet").addEventListener("click", async () => {
  const out = $("print-result");
  out.textContent = t("busy");
  out.className = "";
  try {
    const r = await fetch("/api/sheet.pdf?lang=" + encodeURIComponent(lang), { headers: { "X-Ddhost-Token": token } });
    if (!r.ok) {
      const text = await r.text();
      let message = r.statusText;
      try { message = JSON.parse(text).error.message; } catch { /* not JSON */ }
      throw new ApiFailure(r.status, message);
    }
    const name = (/filename="([^"]+)"/.exec(r.headers.get("Content-Disposition") || "") || [, "sheet.pdf"])[1];
    saveAs(await r.blob(), name);
    out.textContent = t("saved") + ": " + name;
    out.className = "ok-text";
    out.dataset.file = name;
  } catch (e) {
    out.textContent = e.message;
    out.className = "error-text";
  }
});

async function fileText(input) {
  const f = $(input).files[0];
  if (!f) throw new Error(t("pickFile"));
  return await f.text();
}

$("download").addEventListener("click", async () => {
  const out = $("download-result");
  try {
    const text = await fileText("download-file");
    if (!(await askFirst(t("downloadTitle"), [t("downloadQuestion"), $("download-file").files[0].name]))) return;
    out.textContent = t("busy");
    const r = await api("/api/download", { method: "POST", body: text });
    out.replaceChildren();
    if (r.note) out.append(el("p", {}, r.note));
    out.append(el("h4", {}, t("written") + " (" + r.written.length + ")"));
    out.append(r.written.length ? el("ul", { id: "written" }, ...r.written.map((w) => el("li", {}, w.name + " = " + w.value)))
                                : el("p", {}, t("nothingWritten")));
    out.append(el("h4", {}, t("notWritten") + " (" + r.notWritten.length + ")"));
    if (r.notWritten.length) out.append(el("ul", { id: "not-written" }, ...r.notWritten.map((w) => el("li", {}, w.name + ": " + w.why))));
    if (r.refusal) out.append(el("p", { class: "error-text" }, r.refusal));
  } catch (e) {
    out.replaceChildren(el("p", { class: "error-text" }, e.message));
  }
});

$("compare").addEventListener("click", async () => {
  const out = $("compare-result");
  out.textContent = t("busy");
  try {
    const r = await api("/api/diff", { method: "POST", body: await fileText("compare-file") });
    if (!r.rows.length) { out.replaceChildren(el("p", { id: "identical", class: "ok-text" }, t("identical"))); return; }
    const table = el("table", { id: "diff-table" },
      el("thead", {}, el("tr", {}, el("th", { scope: "col" }, t("parameter")), el("th", { scope: "col" }, t("file")), el("th", { scope: "col" }, t("device")))),
      el("tbody", {}, ...r.rows.map((d) => el("tr", {}, el("td", {}, el("div", {}, d.label || d.name), el("div", { class: "name" }, d.name)),
                                              el("td", {}, d.file), el("td", {}, d.device)))));
    out.replaceChildren(table);
  } catch (e) {
    out.replaceChildren(el("p", { class: "error-text" }, e.message));
  }
});

// ---- trend ------------------------------------------------------------------------------------
// The server follows the process values chosen (for every page); this page draws the last
// minutes of them, can hold the picture still, and exports what it shows as CSV.
let trendPoints = [];
let trendUnits = {};
let trendSpan = 600000;
let trendVariables = [];   // [{name, label, unit}] followed, in their order
let trendAvailable = [];   // what the server can follow
let trendFrozen = null;    // the points shown while paused
const chart = new TrendChart($("trend-chart"));
const COLOURS = ["#1f5fa8", "#2f9e6b", "#c2410c", "#7c3aed", "#b45309", "#0e7490", "#be185d", "#4d7c0f"];

function trendTook(r) {
  trendVariables = r.variables;
  trendAvailable = r.available;
  trendPoints = r.points;
  trendUnits = r.units;
  trendSpan = r.spanSeconds * 1000;
  drawTrendChoice();
}

function drawTrendChoice() {
  const followed = new Set(trendVariables.map((v) => v.name));
  const boxes = [...$("trend-variables").querySelectorAll("input")];
  // The same values offered (in this language): only what is ticked changes.
  if (boxes.length === trendAvailable.length && boxes.every((b, i) => b.value === trendAvailable[i].name &&
                                                               b.dataset.label === trendAvailable[i].label)) {
    for (const b of boxes) b.checked = followed.has(b.value);
    return;
  }
  $("trend-variables").replaceChildren(...trendAvailable.map((v) => {
    const cb = el("input", { type: "checkbox", value: v.name, "data-label": v.label });
    cb.checked = followed.has(v.name);
    cb.addEventListener("change", chooseTrend);
    return el("label", { class: "choice" }, cb, " " + v.label + (v.unit ? " [" + v.unit + "]" : ""));
  }));
}

async function chooseTrend() {
  const names = [...$("trend-variables").querySelectorAll("input:checked")].map((c) => c.value);
  try {
    trendTook(await api("/api/trend", { method: "POST", json: { names } }));
    trendFrozen = null;
    setPaused(false);
    drawTrend();
    showMeasured();
  } catch (e) {
    notice(e.message);
    drawTrendChoice();  // back to what the server follows
  }
}

// The series drawn: lengths and the like on the left axis (the first value's unit), the others
// on the right.
function trendSeries() {
  const leftUnit = trendVariables.length ? trendUnits[trendVariables[0].name] : "";
  return trendVariables.map((v, i) => ({ key: v.name, label: v.label, unit: trendUnits[v.name], color: COLOURS[i % COLOURS.length],
                                          axis: trendUnits[v.name] === leftUnit ? "left" : "right" }));
}

// The points in the chosen time range, of the live trend or of the paused picture.
function shownPoints() {
  const all = trendFrozen || trendPoints;
  if (!all.length) return [];
  const range = Number($("trend-range").value) * 1000;
  const end = all[all.length - 1].t;
  return all.filter((p) => p.t >= end - range);
}

function drawTrend() {
  const series = trendSeries();
  const points = shownPoints();
  chart.draw(points, series, Number($("trend-range").value) * 1000);
  const last = points[points.length - 1];
  const now = $("trend-now");
  now.replaceChildren();
  if (last)
    for (const s of series) {
      const x = last.values[s.key];
      now.append(el("span", {}, s.label + ": ", el("b", {}, typeof x === "number" ? x.toFixed(3) : "—"), " " + (s.unit || "")));
    }
  $("trend-count").textContent = points.length + " " + t("points") + (trendFrozen ? " · " + t("trendPaused") : "");
  $("trend-count").dataset.count = String(trendPoints.length);
  $("trend-count").dataset.shown = String(points.length);
}

function setPaused(paused) {
  $("trend-pause").setAttribute("aria-pressed", String(paused));
  $("trend-pause").dataset.t = paused ? "trendResume" : "trendPause";
  $("trend-pause").textContent = t($("trend-pause").dataset.t);
}

$("trend-pause").addEventListener("click", () => {
  trendFrozen = trendFrozen ? null : trendPoints.slice();
  setPaused(!!trendFrozen);
  drawTrend();
});
$("trend-range").addEventListener("change", drawTrend);

// A CSV field: quoted when it holds a separator, a quote or a line break.
function csvField(text) {
  const s = String(text);
  return /[",\r\n]/.test(s) ? '"' + s.replace(/"/g, '""') + '"' : s;
}

function saveAs(blob, name) {
  const a = el("a", { href: URL.createObjectURL(blob), download: name });
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// The points shown, as CSV: the time (UTC, ISO 8601) and each value with its unit in the header.
function trendCsv() {
  const series = trendSeries();
  const lines = [[t("trendTime"), ...series.map((s) => s.label + (s.unit ? " [" + s.unit + "]" : "") + " (" + s.key + ")")]];
  for (const p of shownPoints())
    lines.push([new Date(p.t).toISOString(), ...series.map((s) => (typeof p.values[s.key] === "number" ? String(p.values[s.key]) : ""))]);
  return lines.map((l) => l.map(csvField).join(",")).join("\r\n") + "\r\n";
}

$("trend-csv").addEventListener("click", () => {
  const stamp = new Date().toISOString().replace(/[:.]/g, "-");
  saveAs(new Blob([trendCsv()], { type: "text/csv" }), "trend-" + stamp + ".csv");
});

// ---- procedures -------------------------------------------------------------------------------
const run = { method: null, exchanges: 0, question: null, statusTexts: {}, waiting: null };

function runLog(text, cls) { $("run-log").append(el("li", cls ? { class: cls } : {}, text)); $("run-log").scrollTop = 1e9; }

function openRunDialog(method, label) {
  run.method = method;
  run.exchanges = 0;
  $("run-title").textContent = label || method;
  $("run-status").textContent = t("running");
  delete $("run-status").dataset.state;
  $("run-progress").hidden = true;
  $("run-progress").value = 0;
  $("run-log").replaceChildren();
  $("run-question").hidden = true;
  $("run-abort").disabled = false;
  $("run-close").disabled = true;
  if (!$("run").open) $("run").showModal();
}

async function statusTexts() {
  try {
    const s = await api("/api/read", { method: "POST", json: { names: ["StatusCallback_StdLin"] } });
    run.statusTexts = Object.fromEntries((s.values[0].choices || []).map((c) => [c.value, c.text]));
  } catch { run.statusTexts = {}; }
}

// Starts a procedure (asking first when it changes the device) and shows it in its dialog.
async function startRun(method, label) {
  notice("");
  const p = procedures[method];
  if (!p || p.changesDevice) {
    const yes = await askFirst(label || method, [t("procedureQuestion"), ...(p && p.help ? [p.help] : [])]);
    if (!yes) return;
  }
  await statusTexts();
  openRunDialog(method, label);
  try {
    await api("/api/run", { method: "POST", json: { method } });
  } catch (e) {
    runLog(e.message, "error-text");
    $("run-status").textContent = t("ended");
    $("run-close").disabled = false;
    $("run-abort").disabled = true;
  }
}

// Runs a procedure (or what `start` starts) and resolves with its end document.
async function runAndWait(method, start) {
  await statusTexts();
  const label = (procedures[method] && procedures[method].label) || method;
  openRunDialog(method, label);
  const ended = new Promise((resolve) => { run.waiting = resolve; });
  try {
    await (start ? start() : api("/api/run", { method: "POST", json: { method } }));
  } catch (e) {
    run.waiting = null;
    runLog(e.message, "error-text");
    $("run-close").disabled = false;
    $("run-abort").disabled = true;
    throw e;
  }
  const end = await ended;
  if ($("run").open && !end.error && !end.aborted) $("run").close();
  return end;
}

function onRunEvent(e) {
  if (!$("run").open) openRunDialog(run.method || "", run.method || "");
  if (e.event === "exchange") {
    run.exchanges++;
    $("run-status").textContent = t("running") + " · " + run.exchanges + " " + t("exchanges");
    if (e.responseCode) runLog("command " + e.command + ": response code " + e.responseCode);
  } else if (e.event === "save") {
    for (const [name, v] of Object.entries(e.values)) {
      if (name === "ProgressCallback_StdLin") {
        for (const id of ["run-progress", "table-progress"]) { $(id).hidden = false; $(id).value = Math.max(0, v.value + 1); }
      } else if (name === "StatusCallback_StdLin") runLog(t("status") + ": " + (run.statusTexts[v.value] || v.value));
    }
  } else if (e.event === "question") {
    runLog(t("question") + ": " + e.text + " → " + (e.answer === "ok" ? t("ok") : t("cancel")));
  } else if (e.event === "display") {
    runLog(e.text);
  } else if (e.event === "abort") {
    runLog(t("aborted") + (e.methods.length ? ": " + e.methods.join(", ") : ""), "error-text");
  }
}

function onQuestion(q) {
  if (!$("run").open) openRunDialog(q.method, q.method);
  run.question = q.id;
  $("run-question-text").textContent = q.text;
  $("run-question").hidden = false;
}

async function answer(a) {
  $("run-question").hidden = true;
  try { await api("/api/run/answer", { method: "POST", json: { id: run.question, answer: a } }); }
  catch (e) { runLog(e.message, "error-text"); }
}
$("run-ok").addEventListener("click", () => answer("ok"));
$("run-cancel").addEventListener("click", () => answer("cancel"));
$("run-abort").addEventListener("click", async () => {
  try { await api("/api/run/abort", { method: "POST", json: {} }); } catch (e) { runLog(e.message, "error-text"); }
});
$("run-close").addEventListener("click", () => $("run").close());

function onRunEnd(r) {
  if (!$("run").open) openRunDialog(r.method, r.method);
  $("run-question").hidden = true;
  $("run-status").textContent = (r.aborted ? t("aborted") : t("ended")) + " · " + run.exchanges + " " + t("exchanges");
  $("run-status").dataset.state = r.aborted ? "aborted" : r.error ? "failed" : "ended";
  for (const m of r.messages || []) runLog(m);
  if (r.error) runLog(r.error, "error-text");
  $("run-abort").disabled = true;
  $("run-close").disabled = false;
  $("table-progress").hidden = true;
  run.method = null;
  const waiting = run.waiting;
  run.waiting = null;
  if (waiting) waiting(r);
  loadMenu().then(reloadGroups).catch(() => {});
}

// ---- live events ------------------------------------------------------------------------------
function listen() {
  const source = new EventSource("/api/events?token=" + encodeURIComponent(token));
  source.addEventListener("trend", (m) => {
    const p = JSON.parse(m.data);
    // Other values chosen (on this page or another): the trend is read again.
    const names = Object.keys(p.values).sort().join(",");
    if (names !== trendVariables.map((v) => v.name).sort().join(",")) { loadMeasured(); return; }
    // A unit changed: a new series begins (the server's trend does the same).
    if (trendPoints.length && JSON.stringify(p.units) !== JSON.stringify(trendUnits)) trendPoints = [];
    trendPoints.push(p);
    trendUnits = p.units;
    while (trendPoints.length && trendPoints[0].t < p.t - trendSpan) trendPoints.shift();
    if (!$("tab-trend").hidden) drawTrend();
    else $("trend-count").dataset.count = String(trendPoints.length);
    showMeasured();
  });
  source.addEventListener("status", (m) => showStatus(JSON.parse(m.data)));
  source.addEventListener("run", (m) => onRunEvent(JSON.parse(m.data)));
  source.addEventListener("question", (m) => onQuestion(JSON.parse(m.data)));
  source.addEventListener("run-end", (m) => onRunEnd(JSON.parse(m.data)));
  source.addEventListener("connection", () => deviceSwitched().catch((e) => notice(e.message)));
}

// ---- language ---------------------------------------------------------------------------------
function translate() {
  document.documentElement.lang = lang;
  for (const e of document.querySelectorAll("[data-t]")) e.textContent = t(e.dataset.t);
  $("language").value = lang;
}

$("language").addEventListener("change", async () => {
  lang = $("language").value;
  localStorage.setItem("ddhost-lang", lang);
  translate();
  await refresh();
});

async function refresh() {
  document.body.dataset.busy = "refresh";
  try {
    await loadIdentity();
    await loadMenu();
    await loadMeasured();
    if (firstMenu) await drawGroup(firstMenu.name, "overview");
    if (currentMenu) await openGroup(currentMenu);
    if (tableRows.length) drawTable();
  } catch (e) {
    notice(e.message);
  } finally {
    delete document.body.dataset.busy;
  }
}

async function start() {
  translate();
  if (!token) { notice(t("needToken")); return; }
  await refresh();
  listen();
  try {
    const s = await api("/api/run");
    if (s.running) { openRunDialog(s.method, s.method); if (s.question) onQuestion({ ...s.question, method: s.method }); }
  } catch (e) { notice(e.message); }
  document.body.dataset.ready = "true";
}
start();
