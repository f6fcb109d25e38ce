package lonely is
end lonely;
