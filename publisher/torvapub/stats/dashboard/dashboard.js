// The dashboard: filters to a query string, the three API answers to charts
// and tables. Everything comes from this service; nothing from the network.
"use strict";

const ids = ["cid", "tid", "version", "from", "to"];
let funnelChart = null;
let dailyChart = null;

function query() {
  const params = new URLSearchParams();
  for (const id of ids) {
    const value = document.getElementById("filter-" + id).value;
    if (value) params.set(id, value);
  }
  return params.toString();
}

async function getJson(path) {
  const response = await fetch(path);
  const body = await response.json();
  if (!response.ok) throw new Error(body.error || response.statusText);
  return body;
}

function cell(row, text, numeric) {
  const td = row.insertCell();
  td.textContent = text;
  if (numeric) td.className = "n";
}

function fillOptions(id, values) {
  const select = document.getElementById("filter-" + id);
  const chosen = select.value;
  select.length = 1;
  for (const value of values) select.add(new Option(value, value));
  select.value = values.map(String).includes(chosen) ? chosen : "";
}

async function loadChannels() {
  const data = await getJson("/api/channels");
  const unique = (key) => [...new Set(data.channels.map((c) => c[key]))];
  fillOptions("cid", unique("cid"));
  fillOptions("tid", unique("tid"));
  fillOptions("version", unique("version"));
}

function showFunnel(data) {
  const steps = data.steps;
  const body = document.querySelector("#funnel-table tbody");
  body.innerHTML = "";
  const dropped = steps.map((s, i) => (i === 0 ? 0 : Math.max(0, steps[i - 1].machines - s.machines)));
  steps.forEach((s, i) => {
    const row = body.insertRow();
    row.dataset.action = s.action;
    cell(row, s.name);
    cell(row, s.machines, true);
    cell(row, s.reports, true);
    const before = i === 0 ? 0 : steps[i - 1].machines;
    cell(row, before ? (100 * s.machines / before).toFixed(1) + " %" : "", true);
  });
  const labels = steps.map((s) => s.name);
  const datasets = [
    { label: "machines", data: steps.map((s) => s.machines), backgroundColor: "#3b7dd8" },
    { label: "dropped since the step before", data: dropped, backgroundColor: "#f2a29b" },
  ];
  if (funnelChart) {
    funnelChart.data.labels = labels;
    funnelChart.data.datasets.forEach((d, i) => (d.data = datasets[i].data));
    funnelChart.update();
  } else {
    funnelChart = new Chart(document.getElementById("funnel-chart"), {
      type: "bar",
      data: { labels, datasets },
      options: { animation: false, maintainAspectRatio: false,
                 scales: { x: { stacked: true }, y: { stacked: true, beginAtZero: true } } },
    });
  }

  const failures = document.querySelector("#failures tbody");
  failures.innerHTML = "";
  for (const f of data.failures) {
    const row = failures.insertRow();
    row.dataset.action = f.action;
    row.dataset.value = f.value;
    cell(row, f.action + " " + f.name);
    cell(row, f.value, true);
    cell(row, f.meaning);
    cell(row, f.machines, true);
  }
}

function showDaily(data) {
  const labels = data.days.map((d) => d.day);
  const datasets = [
    { label: "machines", data: data.days.map((d) => d.machines), borderColor: "#3b7dd8",
      backgroundColor: "#3b7dd8" },
    { label: "installed", data: data.days.map((d) => d.installed), borderColor: "#2e9e5b",
      backgroundColor: "#2e9e5b" },
  ];
  if (dailyChart) {
    dailyChart.data.labels = labels;
    dailyChart.data.datasets.forEach((d, i) => (d.data = datasets[i].data));
    dailyChart.update();
  } else {
    dailyChart = new Chart(document.getElementById("daily-chart"), {
      type: "bar",
      data: { labels, datasets },
      options: { animation: false, maintainAspectRatio: false, scales: { y: { beginAtZero: true } } },
    });
  }
}

async function refresh() {
  const q = query();
  document.getElementById("error").textContent = "";
  try {
    const [funnel, daily, status] = await Promise.all([
      getJson("/api/funnel?" + q), getJson("/api/daily?" + q), getJson("/api/status")]);
    showFunnel(funnel);
    showDaily(daily);
    const refused = Object.entries(status.refused).map(([k, v]) => k + " " + v).join(", ");
    document.getElementById("status").textContent =
      "accepted " + status.accepted + ", refused " + (refused || "none") + ", store " + status.store;
    document.body.dataset.shown = q || "all";
  } catch (e) {
    document.getElementById("error").textContent = e.message;
    document.body.dataset.shown = "error";
  }
}

document.getElementById("filters").addEventListener("submit", (event) => {
  event.preventDefault();
  refresh();
});

loadChannels().catch(() => {}).then(refresh);
