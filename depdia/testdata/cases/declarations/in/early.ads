procedure Early;
