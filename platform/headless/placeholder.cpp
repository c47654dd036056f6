// Placeholder: the headless backend goes here.
