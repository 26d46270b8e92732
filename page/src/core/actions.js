// Named actions: the toolbar buttons, the welcome screen and the key bindings
// all run actions by name, so a key binding can do anything a button does.
const actions = new Map();

export function defineAction(name, label, run) {
  actions.set(name, { name, label, run });
}

export function runAction(name) {
  const action = actions.get(name);
  if (action) action.run();
  return Boolean(action);
}

export function actionList() {
  return [...actions.values()];
}

export function actionLabel(name) {
  return actions.get(name)?.label;
}

// Every element with data-action runs that action when clicked.
export function wireActionButtons(root = document) {
  root.addEventListener("click", (event) => {
    const button = event.target.closest("[data-action]");
    if (button && !button.disabled) runAction(button.dataset.action);
  });
}
